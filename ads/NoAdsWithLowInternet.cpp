// The weak-connection popup of adverts.
#include "ads/NoAdsWithLowInternet.h"

#include "session/AudioManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"

// Registers the popup with the back-key manager while it is enabled, with registered_ pairing each
// removal with an earlier registration. Exit, unlike that of NoAdsPopUp, leaves GameManager's
// openedPanels mark as it is.
void NoAdsWithLowInternet::OnEnable() {
    if (registered_) return;
    if (auto* back = BackButtonManager::Instance()) {
        back->RegisterScreen(BackButtonManager::ScreenType::noAdsLowInternet);
        registered_ = true;
    }
}

void NoAdsWithLowInternet::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    if (auto* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::noAdsLowInternet);
}

void NoAdsWithLowInternet::OnScreenEnabled() {
    node().SetAsLastSibling();
    HideLoadingPanel();
}

void NoAdsWithLowInternet::Exit() {
    PlayTapSound();
    Deactivate();
}
