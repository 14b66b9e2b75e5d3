// NoConnectionManager: the panel shown when a connectivity check before an action fails.
#pragma once

#include "ui/BaseUIScreen.h"

class NoConnectionManager : public BaseUIScreen {
  public:
    void OnCloseClick();  // hides it through the screen manager

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
