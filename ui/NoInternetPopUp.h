// NoInternetPopUp: says the game cannot reach its server. While shown the back key is ignored;
// its close button returns to the home scene from the game's own scenes.
#pragma once

#include "ui/BaseUIScreen.h"

class NoInternetPopUp : public BaseUIScreen {
  public:
    void OnCloseClick();  // the close button

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
