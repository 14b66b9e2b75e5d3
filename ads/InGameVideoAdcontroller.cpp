// The board's free-coins video.
#include "ads/InGameVideoAdcontroller.h"

#include "ads/AdFlow.h"
#include "backend/ConnectionManager.h"
#include "coins/AdTimer.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {
// Shows the free-coins button on the board and turns a tap into an ad request. Start sets its
// visibility from the timer's state, the callback hooked in Awake shows it again, and DisableIcon
// hides it and tells the timer. A tap passes the open-panel test and a connection check before
// DecideAdsType hands AdFlow the functions to run.
InGameVideoAdcontroller* registered = nullptr;
}

InGameVideoAdcontroller* InGameVideoAdcontroller::instance() {
    return registered;
}

void InGameVideoAdcontroller::Awake() {
    if (!registered) registered = this;
    if (registered != this) return;
    if (AdTimer* timer = AdTimer::instance()) timer->enableInGameIcon = [this] { EnableIcon(); };
}

void InGameVideoAdcontroller::OnDestroy() {
    *alive_ = false;
    if (registered != this) return;
    registered = nullptr;
    // The callback holds this component's pointer, so it must go before the component does.
    if (AdTimer* timer = AdTimer::instance()) timer->enableInGameIcon = {};
}

void InGameVideoAdcontroller::Start() {
    const AdTimer* timer = AdTimer::instance();
    // Without a timer the stored preference stands in for its state.
    const int available = timer ? timer->isButtonActive : Prefs::Get(PrefKeys::IsButtonActive);
    // Challenges play for time and coins of their own: no free-coins videos there.
    const bool shown = available == 1 && !GameManager::Main().isChallengeMode;
    if (videoAdButton) videoAdButton->SetActive(shown);
}

void InGameVideoAdcontroller::EnableIcon() {
    if (videoAdButton && !GameManager::Main().isChallengeMode) videoAdButton->SetActive(true);
}

void InGameVideoAdcontroller::DisableIcon() {
    if (videoAdButton) videoAdButton->SetActive(false);
    if (AdTimer* timer = AdTimer::instance()) timer->AdButtonPressed();
}

void InGameVideoAdcontroller::OnButtonWatchAds1() {
    PlayTapSound();
    if (GameManager::Main().openedPanels) return;
    auto alive = alive_;
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        // The answer may come after the component is destroyed. The captured flag outlives it and
        // is false by then.
        if (!*alive) return;
        if (!reachable) return AdFlow::Open("NoConnectionManager");
        DecideAdsType();
    });
}

void InGameVideoAdcontroller::DecideAdsType() {
    ShowLoadingPanel();
    GameManager& gm = GameManager::Main();
    // Closing a house video picks the payment by these flags; one left set would give a hint, or
    // nothing, in place of coins.
    gm.adsForHints = false;
    gm.adsAfterTwoLevels = false;
    AdFlow::Copy copy;
    copy.listFailed = [] { HideLoadingPanel(); };
    copy.mobileAdsNetwork = AdFlow::ShowRewardedVideo;
    copy.videoAdNetwork = AdFlow::PlayVideoNetwork;
    AdFlow::DecideAdsType(std::move(copy));
}
