// A panel's own back key.
#include "ads/OwnBackKey.h"

#include "platform/Engine.h"
#include "session/GameManager.h"

// Saves the touch lock, sets it, and restores the saved value on disabling, so a lock that was
// already held survives.
void OwnBackKey::OnEnable() {
    saved_ = GameManager::Main().DontTakeTouch;
    GameManager::Main().DontTakeTouch = true;
}

void OwnBackKey::OnDisable() {
    GameManager::Main().DontTakeTouch = saved_;
}

void OwnBackKey::Update() {
    if (engine().input().backKeyDown() && onBack) onBack();
}
