// GamePlayScreenButtons: the buttons of the puzzle screen around play: pause, resume, restart,
// home (with the exit confirmation), next level (with its bonus-quiz and last-level turns), the
// memory-mode replay and the challenge's leave button. One per puzzle screen.
#pragma once

#include <functional>

#include "platform/Component.h"

namespace qv {
class Node;
}

class GamePlayScreenButtons : public qv::Component {
  public:
    static constexpr int bonusGamePlayLevel = 5;

    static GamePlayScreenButtons* Instance();

    qv::Node* pausePanel = nullptr;
    qv::Node* levelClearPopUp = nullptr;
    qv::Node* exitConfirmation = nullptr;
    qv::Node* lineDrawer = nullptr;
    qv::Node* challengeExitPanel = nullptr;  // the challenge's leave question

    // Screens of other parts of the game, reached through these hooks (empty: nothing happens).
    std::function<void()> openBonusQuiz;      // the bonus quiz's offer (empty: no quiz here)
    std::function<void()> showAllLevelClear;  // the end-of-topic panel
    std::function<void()> hideAllLevelClear;
    std::function<void()> closeBonusCongratulation;  // the quiz's congratulation panel

    void OnClickPause();
    void OnClickResume();
    void OnClickRestart();
    void HomeButtonClick();
    void OnclickHome();
    void OnClickLibrary();
    void LoadMemoryLevel();
    void ExitChallenge();
    void OnExitYesBtnClick();
    void OnExitNoBtnClick();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void CloseBothPanels();
};
