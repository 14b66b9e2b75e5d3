// ChallengeNotice: a small popup that tells the player why a challenge step did not happen (the
// challenge is no longer open, the wager is more than the balance, the server refused it) with
// an OK button. Any challenge screen opens it through Tell. While shown it is a modal panel and
// registered with the back key as `challengeResult`. A screen of every scene that has challenge
// screens.
#pragma once

#include <string>

#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class ChallengeNotice : public BaseUIScreen {
  public:
    qv::Node* title = nullptr;
    qv::Node* message = nullptr;

    // Shows `text` under `heading` on the notice of the loaded scene (logged when it has none).
    static void Tell(const std::string& heading, const std::string& text);

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnCloseClick();  // OK
    void Close();         // the back key: as OK, without the tap sound

  private:
    BackKeyEntry backKey_{BackButtonManager::ScreenType::challengeResult};
    bool shown_ = false;
    bool openedBefore_ = false;
};

// Builds the notice (root "ChallengeNotice", labels "title" and "message", button
// "OnCloseClick") under `parent` and registers it with the scene's screens.
ChallengeNotice& BuildChallengeNotice(qv::Node& parent, CommonScreens& common);
