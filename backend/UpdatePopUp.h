// UpdatePopUp: tells the player that a newer version of the game is out. Its two buttons send
// the player to the store page or quit; the VersionChecker that owns it decides when it shows.
#pragma once

#include "ui/BaseUIScreen.h"

class VersionChecker;

class UpdatePopUp : public BaseUIScreen {
  public:
    VersionChecker* checker = nullptr;  // receives the button presses

    void OpenStorePage();
    void QuitApp();
};
