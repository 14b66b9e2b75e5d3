// The level list's back-key registration.
#include "session/PuzzleScreenManger.h"

#include "ui/BackButtonManager.h"

// The flag turns true only once a manager took the registration, so OnDisable removes nothing that
// was never added and a later showing can try again.
void PuzzleScreenManger::OnEnable() {
    if (registered_) return;
    if (BackButtonManager* back = BackButtonManager::Instance()) {
        back->RegisterScreen(BackButtonManager::ScreenType::puzzle);
        registered_ = true;
    }
}

void PuzzleScreenManger::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    if (BackButtonManager* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::puzzle);
}
