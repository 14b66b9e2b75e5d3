// FacebookConfirmationPopup: asks a player who is not logged in with the social network to
// connect. "No" closes it; "Yes" shows the loading panel and starts the social login of the login
// screen, which ends on the home screen. While shown it is registered with the back key as
// `confirmationPop`.
#pragma once

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class FacebookConfirmationPopup : public BaseUIScreen {
  public:
    void OnClickYes();
    void OnClickNo();

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

  private:
    bool registered_ = false;
};

// Builds the popup (root "FacebookConfirmationPopup", buttons "OnClickYes" and "OnClickNo") under
// `parent` and registers it with the scene's screens.
FacebookConfirmationPopup& BuildFacebookConfirmationPopup(qv::Node& parent, CommonScreens& common);
