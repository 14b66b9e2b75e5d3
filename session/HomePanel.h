// HomePanel: the home screen. Each time it is shown it unmutes the music when that is on,
// refreshes the player's details and picture, shows the challenge button to social players,
// asks for the daily bonus, runs the challenge prompt check and re-sends a level reward that
// failed earlier. On its first display of a launch it shows the share invitation for 6 seconds.
// While enabled it is registered with the back key as `home` (the back key then asks to leave).
// A screen of the Home scene.
// It also sends again the credits of coin packs that have not reached the server.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Node.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class HomeController;

class HomePanel : public BaseUIScreen {
  public:
    static constexpr double kShareSeconds = 6;
    static constexpr int kLevelReward = 250;
    static constexpr int kPromptEvery = 10;  // the challenge prompt: every 10 summed levels

    qv::Node* sharePopUp = nullptr;         // the share invitation
    qv::Node* challengePopUp = nullptr;     // the invitation to challenge friends
    qv::Node* challengeBtn = nullptr;       // shown to social players only
    qv::Node* guestChallengeBtn = nullptr;  // in its place for the others: asks them to connect
    qv::Node* continueBtn = nullptr;        // shown while a level can be resumed
    qv::Node* resumePanel = nullptr;        // the resume panel (PreviousSelectionScreen)
    qv::Node* menu = nullptr;  // the title and the ways into the puzzles, in one column
    // The menu's centre: midway between the top bar and the round buttons at the foot.
    static constexpr float kMenuCentreY = 90;

    void OnScreenEnabled() override;
    void OnBackButtonPressed() override;  // clears DontTakeTouch and hides the screen

    // The challenge prompt: shown once per new multiple of 10 of the summed highest levels,
    // never to a guest.
    void OpenChallengePopUp();
    void CloseChallengePopUp();  // its challenge button: on to the friends panel
    void ExitChallengePopUp();   // its close button
    // dailyReward.get; a granted bonus opens the coins-received panel.
    void RequestDailyReward();
    // Re-sends the level reward stored by a failed completion ("BadRequest" = 1).
    void RetryLevelReward();
    void OnClickContinue();  // opens the resume panel
    // Stacks the menu's shown rows (continue and challenge come and go) without holes.
    void LayOutMenu();
    // `companion` (a row's halo, say) is no row of its own: it keeps `row`'s place in the menu.
    void KeepWith(qv::Node& companion, const qv::Node& row);

    // Sum of highestLevel over the first 11 topics of GameManager::topicType.
    static int SumOfHighestLevels();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void RefreshContinueButton();
    std::vector<std::pair<qv::Node*, const qv::Node*>> companions_;  // companion, its row
    bool homeRegistered_ = false;
    bool promptRegistered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct HomeScreenParts {
    HomePanel* panel = nullptr;
    qv::Node* scoreText = nullptr;  // the balance label
    qv::Node* rewardAds = nullptr;  // the free-coins icon
};

// Builds the home screen (root "HomePanel" with its buttons, balance, free-coins icon, share
// banner) under `parent`, its challenge prompt and coming-soon note under `popups`, and registers
// it with the scene's screens and back key. The buttons call the scene's HomeController.
HomeScreenParts BuildHomePanel(qv::Node& parent, qv::Node& popups, CommonScreens& common,
                               HomeController& controller);
