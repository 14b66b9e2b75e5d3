// The splash fade.
#include "session/GameStart.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"

// The splash starts transparent and Update raises its opacity frame by frame, until a separate
// counter triggers the scene load.
void GameStart::Start() {
    Prefs::Set(PrefKeys::gameStarted, 0);
    if (canvasGroup) canvasGroup->alpha = 0;
}

void GameStart::Update() {
    if (loading_) return;
    WakeNextFrame();  // the fade goes on frame by frame
    if (canvasGroup) canvasGroup->alpha = std::min(1.0f, canvasGroup->alpha + kAlphaStep);
    // After 16 frames the counter is about 0.96, so the 17th passes 1, with the opacity near 0.85.
    counter_ += kCounterStep;
    if (counter_ < 1) return;
    // Stops later frames from requesting the scene again while it loads.
    loading_ = true;
    engine().scenes().LoadSceneAsync(1);
}
