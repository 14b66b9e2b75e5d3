// WagerPanel: the player chooses how many coins a challenge is played for (100, 500 or 1000).
// A wager above the balance is refused on the spot: a note says so, the next button hides, and a
// second later the choice is cleared. NEXT (with a wager chosen) opens the library in challenge
// mode to pick the topic. While shown it is a modal panel, registered with the back key as
// `wager` (the back key closes it; only that manager answers it, so one press closes one panel);
// its back button returns to the friend list. A screen of the Home scene.
#pragma once

#include <array>

#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class IndicationMarks;

class WagerPanel : public BaseUIScreen {
  public:
    // The three wagers (named so; the names do not match the values).
    static constexpr int COINS10 = 100;
    static constexpr int COINS50 = 500;
    static constexpr int COINS100 = 1000;
    static constexpr double kRefreshSeconds = 1.0;  // the refused wager's note stays this long

    qv::Node* _challengeFriendText = nullptr;  // who is challenged
    qv::Node* nextButton = nullptr;
    qv::Node* insufficientPanel = nullptr;      // the note under a refused wager
    std::array<IndicationMarks*, 3> amounts{};  // the marks of the 100, 500 and 1000 buttons

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    // A wager chosen: 100, 500 or 1000 (any other value only clears the choice).
    void OnClick(int amount);
    // Clears the marks of the three buttons and shows the next button again.
    void RefreshPage();
    // On to the topics, once a wager is chosen.
    void OnNextBtnClick();
    // Back to the friend list.
    void OnBackBtnCLick();

    bool choiceMade() const { return chosen_ != 0; }

  private:
    void ForgetChoice();
    static int IndexOf(int amount);

    int chosen_ = 0;
    bool shown_ = false;
    BackKeyEntry backKey_{BackButtonManager::ScreenType::wager};
};

// Builds the panel (root "WagerPanel", buttons "OnClick:100", "OnClick:500", "OnClick:1000",
// "OnNextBtnClick" and "OnBackBtnCLick") under `parent`, registers it with the scene's screens
// and names it as the back key's `wager` panel.
WagerPanel& BuildWagerPanel(qv::Node& parent, CommonScreens& common);
