// The update popup's buttons.
#include "backend/UpdatePopUp.h"

#include "backend/VersionChecker.h"
#include "session/AudioManager.h"

// Each button plays the tap sound, then passes the press to the checker if one is set.
void UpdatePopUp::OpenStorePage() {
    PlayTapSound();
    if (checker) checker->OpenStorePage();
}

void UpdatePopUp::QuitApp() {
    PlayTapSound();
    if (checker) checker->QuitApp();
}
