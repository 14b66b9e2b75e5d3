// Home's free-coins video.
#include "ads/RewardedVideoHandler.h"

#include "ads/AdFlow.h"
#include "backend/ConnectionManager.h"
#include "coins/AdTimer.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {
// Runs Home's free-coins button. Enabling the screen schedules CheckIcon, which shows or hides the
// button by the timer; a press checks the connection and then lets AdFlow choose an ad. The last
// instance to wake is the registered one, and OnDestroy clears the pointer only if it still names
// the object being destroyed.
RewardedVideoHandler* registered = nullptr;
}

RewardedVideoHandler* RewardedVideoHandler::instance() {
    return registered;
}

void RewardedVideoHandler::Awake() {
    registered = this;
}

void RewardedVideoHandler::OnDestroy() {
    *alive_ = false;
    if (registered == this) registered = nullptr;
}

void RewardedVideoHandler::OnEnable() {
    Invoke("CheckIcon", kIconCheckDelay, [this] { CheckIcon(); });
}

void RewardedVideoHandler::CheckIcon() {
    const AdTimer* timer = AdTimer::instance();
    // Without a live timer the saved preference decides; 1 means available, and any other value
    // hides the button.
    const int available = timer ? timer->isButtonActive : Prefs::Get(PrefKeys::IsButtonActive);
    if (available == 1)
        EnableIcon();
    else if (rewardAds)
        rewardAds->SetActive(false);
}

void RewardedVideoHandler::EnableIcon() {
    if (rewardAds) rewardAds->SetActive(true);
}

void RewardedVideoHandler::DisableIcon() {
    if (rewardAds) rewardAds->SetActive(false);
    if (AdTimer* timer = AdTimer::instance()) timer->AdButtonPressed();
}

void RewardedVideoHandler::OnVideoButtonPressed() {
    PlayTapSound();
    // The callback holds its own reference to the flag, so it can tell that the component is gone
    // before using `this`.
    auto alive = alive_;
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        if (!*alive) return;
        if (!reachable) return AdFlow::Open("NoConnectionManager");
        DecideAdsType();
    });
}

void RewardedVideoHandler::DecideAdsType() {
    ShowLoadingPanel();
    GameManager& gm = GameManager::Main();
    // With both flags off, PlayRewardAds pays a watched video in coins, not as a hint; a flag left
    // from an earlier ad would change that.
    gm.adsForHints = false;
    gm.adsAfterTwoLevels = false;
    AdFlow::Copy copy;
    // Unlike the hint video, a failed ad list ends here with the weak-connection popup, and no
    // other ad is tried.
    copy.listFailed = [] {
        HideLoadingPanel();
        AdFlow::Open("NoAdsWithLowInternet");
    };
    copy.mobileAdsNetwork = AdFlow::ShowRewardedVideo;
    copy.videoAdNetwork = AdFlow::PlayVideoNetwork;
    AdFlow::DecideAdsType(std::move(copy));
}
