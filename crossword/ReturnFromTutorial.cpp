// Back to the settings screen after its tutorial.
#include "crossword/ReturnFromTutorial.h"

#include "session/GameManager.h"
#include "ui/BaseUIScreen.h"
#include "ui/ScreenManager.h"

// Takes the return flag down before looking at the screen, so a null settingsScreen still uses it
// up, and prefers the ScreenManager when one exists.
void ReturnFromTutorial::Start() {
    GameManager& gm = GameManager::Main();
    if (!gm.returnToSettings) return;
    gm.returnToSettings = false;
    if (!settingsScreen) return;
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen(*settingsScreen);
    else
        settingsScreen->Activate();
}
