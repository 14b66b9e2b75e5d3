// ChallengeDifficultyPanel: a choice of Rookie or Hard for a challenge, opened by
// ChallengeModeBackButtonHandler::ChanegeScene over the wager panel. NEXT (with a choice made)
// opens the library in challenge mode; back returns to the wager panel. The choice is kept in
// GameManager.challenge_difficulty_level and not sent: challenges play in normal mode. While
// shown it is a modal panel, registered with the back key as `difficulty`. A screen of the Home
// scene.
#pragma once

#include <array>

#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class IndicationMarks;

class ChallengeDifficultyPanel : public BaseUIScreen {
  public:
    static constexpr int ROOKIE = 1;
    static constexpr int HARD = 2;

    qv::Node* _challengeFriendText = nullptr;
    std::array<IndicationMarks*, 2> choices{};  // the marks of Rookie and Hard

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    void OnClick(int index);  // 1 Rookie, 2 Hard
    void OnNextBtnClick();
    void OnBackBtnCLick();  // back to the wager panel

    int choice() const { return choice_; }

  private:
    int choice_ = 0;
    bool shown_ = false;
    BackKeyEntry backKey_{BackButtonManager::ScreenType::difficulty};
};

// Builds the panel (root "ChallengeDifficultyPanel", buttons "OnClick:1", "OnClick:2",
// "OnNextBtnClick", "OnBackBtnCLick") under `parent` and registers it with the scene's screens and
// the back key.
ChallengeDifficultyPanel& BuildChallengeDifficultyPanel(qv::Node& parent, CommonScreens& common);
