// HandleAuth: the popup shown when the backend no longer accepts the stored login. Its only
// action, the exit button, signs the player out on this device and reloads the Home scene, whose
// start-up shows the login screen.
#pragma once

#include "platform/Node.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class HandleAuth : public BaseUIScreen {
  public:
    // The exit button: tap sound, stored login deleted, isGameBegin cleared, "Home" loaded.
    void OnClickExit();
};

// Shows the scene's HandleAuth popup through its screen manager (logged when the scene has none).
void ShowHandleAuth();

// Builds the popup (root "HandleAuth", button "OnClickExit") under `parent` and registers it
// with the scene's screen manager.
qv::Node& BuildHandleAuth(qv::Node& parent, CommonScreens& common);
