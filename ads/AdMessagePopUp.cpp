// The no-advert popups' common part.
#include "ads/AdMessagePopUp.h"

#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"

// Keeps the popup known to the back-key manager while it is enabled, with registered_ pairing the
// two calls: a second enable registers nothing more, and when no manager existed at enable time
// the later disable removes nothing.
void AdMessagePopUp::OnEnable() {
    if (registered_) return;
    if (auto* back = BackButtonManager::Instance()) {
        back->RegisterScreen(type_);
        registered_ = true;
    }
}

void AdMessagePopUp::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(type_);
}

void AdMessagePopUp::OnScreenEnabled() {
    node().SetAsLastSibling();
    HideLoadingPanel();
}

void AdMessagePopUp::Exit() {
    PlayTapSound();
    if (clearsOpenedPanels_) GameManager::Main().openedPanels = false;
    Deactivate();
}
