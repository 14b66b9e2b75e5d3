// Loading overlay with its 30-second limit.
#include "ui/LoadingPanel.h"

#include "platform/Engine.h"
#include "session/GameManager.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"

// Shows and hides the busy overlay through the scene's screen manager, doing nothing when there is
// no manager or panel. The show functions set `timeLimited` before activating, because activation
// starts the timer that reads it. While enabled, the panel keeps `openedPanels` set. If the timer
// runs out, the no-internet popup is shown and the panel hides itself.
void ShowLoadingPanel() {
    if (ScreenManager* sm = ScreenManager::Instance()) {
        if (auto* panel = sm->GetScreen<LoadingPanel>()) panel->timeLimited = true;
        sm->ActivateScreen<LoadingPanel>();
    }
}

void HideLoadingPanel() {
    if (ScreenManager* sm = ScreenManager::Instance())
        if (auto* panel = sm->GetScreen<LoadingPanel>()) panel->Deactivate();
}

void ShowLoadingPanelWithoutLimit() {
    ScreenManager* sm = ScreenManager::Instance();
    auto* panel = sm ? sm->GetScreen<LoadingPanel>() : nullptr;
    if (!panel) return;
    panel->timeLimited = false;
    sm->ActivateScreen(*panel);
}

bool LoadingPanelShown() {
    ScreenManager* sm = ScreenManager::Instance();
    auto* panel = sm ? sm->GetScreen<LoadingPanel>() : nullptr;
    return panel && panel->IsScreenEnabled();
}

void LoadingPanel::OnEnable() {
    GameManager::Main().openedPanels = true;
    RestartTimer();
}

// Runs on each Activate, even when the panel is already visible, so a limited panel shown again at
// second 20 times out at second 50.
void LoadingPanel::OnScreenEnabled() {
    RestartTimer();
}

void LoadingPanel::OnDisable() {
    CancelInvoke("TimedOut");
    GameManager::Main().openedPanels = false;
}

void LoadingPanel::RestartTimer() {
    // Cancelling first leaves one timeout pending at most, and drops an earlier one when the panel
    // is now shown without a limit.
    CancelInvoke("TimedOut");
    if (timeLimited) Invoke("TimedOut", kTimeLimitSeconds, [this] { TimedOut(); });
}

void LoadingPanel::TimedOut() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->ActivateScreen<NoInternetPopUp>();
    Deactivate();
}

void LoadingPanel::Update() {
    WakeNextFrame();  // the spinner turns while the panel shows
    // Scaling by frame time keeps the speed at 270 per second at any frame rate: 4.5 per frame at
    // 60 frames a second.
    if (qv::Node* spinner = node().Find("spinner"))
        spinner->rotation -= static_cast<float>(engine().time().unscaledDeltaTime() * 270.0);
}
