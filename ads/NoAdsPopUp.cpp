// The no-advert popup.
#include "ads/NoAdsPopUp.h"

#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"

// Keeps the popup's place in the back-key manager in step with its visibility; registered_ makes
// sure that only a registration that succeeded is removed again.
void NoAdsPopUp::OnEnable() {
    if (registered_) return;
    if (auto* back = BackButtonManager::Instance()) {
        back->RegisterScreen(BackButtonManager::ScreenType::noAddPanel);
        registered_ = true;
    }
}

void NoAdsPopUp::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    if (auto* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::noAddPanel);
}

void NoAdsPopUp::OnScreenEnabled() {
    node().SetAsLastSibling();
    // The loading panel may still be up from the ad request that failed.
    HideLoadingPanel();
}

void NoAdsPopUp::Exit() {
    PlayTapSound();
    // Ends the modal-panel mark before the popup hides.
    GameManager::Main().openedPanels = false;
    Deactivate();
}
