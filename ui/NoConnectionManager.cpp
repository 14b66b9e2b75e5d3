// The no-connection panel.
#include "ui/NoConnectionManager.h"

#include "session/AudioManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

// Hides the loading panel and joins the back-key list when enabled, and leaves the list when
// disabled, so the entry follows the node. The close button goes through the screen manager, which
// hides the panel a frame later.
void NoConnectionManager::OnEnable() {
    HideLoadingPanel();
    if (auto* back = BackButtonManager::Instance())
        back->RegisterScreen(BackButtonManager::ScreenType::noConnection);
}

void NoConnectionManager::OnDisable() {
    if (auto* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::noConnection);
}

void NoConnectionManager::OnCloseClick() {
    PlayTapSound();
    if (ScreenManager* sm = ScreenManager::Instance()) sm->DeactivateScreen<NoConnectionManager>();
}
