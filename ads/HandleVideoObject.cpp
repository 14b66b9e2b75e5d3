// The kept video icon.
#include "ads/HandleVideoObject.h"

#include "platform/Node.h"

namespace {
// Keeps a single icon holder: the first to wake registers here, and later ones destroy themselves.
HandleVideoObject* registered = nullptr;
}

void HandleVideoObject::Awake() {
    if (registered && registered != this) {
        node().Destroy();
        return;
    }
    registered = this;
}

void HandleVideoObject::OnDestroy() {
    // A duplicate that is being destroyed must not unregister the first one.
    if (registered == this) registered = nullptr;
}

void HandleVideoObject::SetVideoAd() {
    Invoke("EnableVideoAd", kRestSeconds, [this] { EnableVideoAd(); });
}

void HandleVideoObject::EnableVideoAd() {
    if (adIcon) adIcon->SetActive(true);
}

void HandleVideoObject::DisableVideoAd() {
    if (adIcon) adIcon->SetActive(false);
}
