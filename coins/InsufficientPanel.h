// InsufficientPanel: says the balance is too low to start a challenge, with a link to the coin
// store. While shown it marks a modal panel open and is registered with the back key as
// `insufficientCoin`.
#pragma once

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class InsufficientPanel : public BaseUIScreen {
  public:
    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    // The close button: the theme confirmation's back-key entry goes too, tap sound, closed.
    void OnCloseClick();

  private:
    bool registered_ = false;
};

// Builds the panel (root "InsufficientPanel", buttons "OnCloseClick" and "OpenCoinStore") under
// `parent` and registers it with the scene's screens and back key.
InsufficientPanel& BuildInsufficientPanel(qv::Node& parent, CommonScreens& common);
