// The video hint.
#include "ads/RewardAds.h"

#include <memory>

#include "ads/AdFlow.h"
#include "backend/ConnectionManager.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"
#include "ui/NoConnectionManager.h"

// Starts the video that pays a letter hint: a button press leads to a connection check, then to
// DecideAdsType, which sets the payment flags and hands the choice of ad to AdFlow. The shared
// alive_ flag outlives the component, so a late connection answer doesn't touch a destroyed
// object.
void RewardAds::OnDestroy() {
    *alive_ = false;
}

void RewardAds::OnButtonWatchAdsForHints() {
    PlayTapSound();
    auto alive = alive_;
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        if (!*alive) return;
        if (!reachable) {
            GameManager::Main().adsForHints = false;
            AdFlow::Open("NoConnectionManager");
            HideLoadingPanel();
            return;
        }
        DecideAdsType();
    });
    GameManager::Main().openedPanels = false;
}

void RewardAds::DecideAdsType() {
    ShowLoadingPanel();
    GameManager& gm = GameManager::Main();
    // These flags must be set before an ad starts, because PlayRewardAds reads them to decide what
    // a watched video pays.
    gm.adsForHints = true;
    gm.adsAfterTwoLevels = false;
    AdFlow::Copy copy;
    // If the list of house ads fails, a rewarded video is tried instead.
    copy.listFailed = [] {
        HideLoadingPanel();
        AdFlow::ShowRewardedVideo();
    };
    copy.mobileAdsNetwork = AdFlow::ShowRewardedVideo;
    copy.videoAdNetwork = AdFlow::PlayVideoNetwork;
    copy.beforeHouseAd = [](const auto&) { GameManager::Main().openedPanels = true; };
    AdFlow::DecideAdsType(std::move(copy));
}
