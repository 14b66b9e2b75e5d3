// Board panel registrations.
#include "crossword/PanelRegistrations.h"

#include "platform/Node.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"

using ScreenType = BackButtonManager::ScreenType;

void HintScreenManager::OnEnable() {
    backKey_.Register();
}

void HintScreenManager::OnDisable() {
    GameManager::Main().openedPanels = false;
    backKey_.Remove();
}

void OnExitScreenManager::OnScreenEnabled() {
    if (lineDrawer) lineDrawer->SetActive(false);
    // The entry itself is made by whoever shows the confirmation (the home button or the back
    // key); this only remembers the manager to take it off again.
    backKey_.Attach();
}

void OnExitScreenManager::OnScreenDisabled() {
    if (lineDrawer) lineDrawer->SetActive(true);
    backKey_.Remove();
}

void InsufficientPaneManager::OnEnable() {
    GameManager::Main().openedPanels = true;
}

void InsufficientPaneManager::OnDisable() {
    GameManager::Main().openedPanels = false;
}
