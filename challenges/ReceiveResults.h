// ReceiveResults: the result of a challenge opened from a notification (the banner or the
// inbox): who won, both times, the coins, both players' pictures. It reads challenge.result for
// "lastChallengeId" when shown. OK refreshes the balance labels and closes the banner too; the
// close button closes the inbox too; both forget "lastChallengeId". While shown it is a modal
// panel, registered with the back key as `challengeResult`. A screen of every scene that has the
// challenge banner.
#pragma once

#include <memory>

#include "challenges/ChallengeResultCard.h"
#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class ReceiveResults : public BaseUIScreen {
  public:
    ChallengeResultCard card;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    // Reads the result of "lastChallengeId" under the busy overlay.
    void GetInfo();
    void OnButtonClick();      // OK: refresh the balance, close the banner
    void OnButtonClickHome();  // close: close the inbox
    void Close();              // the back key: as the close button, without the tap sound

  protected:
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> showing_;
    BackKeyEntry backKey_{BackButtonManager::ScreenType::challengeResult};
    bool shown_ = false;
    bool openedBefore_ = false;
};

// Builds the screen (root "ReceiveResults") under `parent` and registers it with the scene's
// screens.
ReceiveResults& BuildReceiveResults(qv::Node& parent, CommonScreens& common);
