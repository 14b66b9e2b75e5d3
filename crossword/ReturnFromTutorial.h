// ReturnFromTutorial: on the home screen, reopens the settings screen when the player arrives
// from a tutorial started there (GameManager::returnToSettings), and clears that flag. Lives with
// the Home scene; the scene hands it its settings screen.
#pragma once

#include "platform/Component.h"

class BaseUIScreen;

class ReturnFromTutorial : public qv::Component {
  public:
    BaseUIScreen* settingsScreen = nullptr;

  protected:
    void Start() override;
};
