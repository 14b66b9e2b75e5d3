// Rewarded videos of the mobile-ads network.
#include "ads/AdmobDemo.h"

#include "ads/AdFlow.h"
#include "ads/AdSettings.h"
#include "ads/PlayRewardAds.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "platform/Services.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"

namespace {
// Carries one rewarded advert from loading to payment. Awake registers the single instance and
// fills in missing identifiers, then Start initialises the network and requests the first advert.
// ShowAds plays it if it is loaded and otherwise turns to PlayRewardAds. The network's events come
// back through the callbacks set at creation, and the GameManager flags in force at that moment
// decide what is paid.
AdmobDemo* registered = nullptr;
}

AdmobDemo* AdmobDemo::Instance() {
    return registered;
}

void AdmobDemo::Awake() {
    if (registered && registered != this) {
        node().Destroy();
        return;
    }
    registered = this;
    if (appId.empty()) appId = AdSettings::Current().mobileAppId;
    if (rewardedUnitId.empty()) rewardedUnitId = AdSettings::Current().rewardedUnitId;
}

void AdmobDemo::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here, and must not clear the registration
    // of the instance that stays.
    if (registered == this) registered = nullptr;
    rewardedAd.reset();
}

qv::MobileAdsNetwork* AdmobDemo::Network() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->mobileAds : nullptr;
}

void AdmobDemo::Start() {
    qv::MobileAdsNetwork* network = Network();
    // Without a network rewardedAd stays null, and ShowAds then goes straight to the fallback.
    if (!network) return;
    network->Initialize(appId, {});
    CreateAndLoadRewardedAd();
}

qv::AdRequest AdmobDemo::BuildRequest() const {
    return qv::AdRequest::Builder()
        .AddTestDevice("SIMULATOR")
        .AddTestDevice(engine().device().UniqueIdentifier())
        .SetBirthday(1985, 1, 1)
        .TagForChildDirectedTreatment(false)
        .Build();
}

// Replacing rewardedAd destroys the previous advert together with its callbacks, so this must not
// run from inside one of them. The callbacks are attached before LoadAd so that an early answer is
// not lost.
void AdmobDemo::CreateAndLoadRewardedAd() {
    qv::MobileAdsNetwork* network = Network();
    if (!network) return;
    rewardedAd = network->CreateRewardedAd(rewardedUnitId);
    rewardedAd->OnAdLoaded = [] { qv::LogDetail("mobile ads: a rewarded advert is loaded"); };
    rewardedAd->OnAdFailedToLoad = [](const std::string& why) {
        qv::Log("mobile ads: no rewarded advert: " + why);
    };
    rewardedAd->OnAdOpening = [] {};
    rewardedAd->OnAdFailedToShow = [this](const std::string& why) {
        qv::Log("mobile ads: the rewarded advert failed: " + why);
        // Nothing is paid; a video that was to pay says why nothing came.
        if (!GameManager::Main().adsAfterTwoLevels) AdFlow::Open("NoAdsPopUp");
        ReloadSoon();
    };
    rewardedAd->OnUserEarnedReward = [this](const qv::AdReward&) { HandleUserEarnedReward(); };
    rewardedAd->OnAdClosed = [this] { ReloadSoon(); };
    rewardedAd->LoadAd(BuildRequest());
}

// Deferred through Invoke even with a delay of 0: an immediate reload would destroy the advert,
// and the very callback that is still running.
void AdmobDemo::ReloadSoon() {
    Invoke("CreateAndLoadRewardedAd", 0, [this] { CreateAndLoadRewardedAd(); });
}

void AdmobDemo::ShowAds() {
    HideLoadingPanel();
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    PlayRewardAds* fallback = PlayRewardAds::playRewardAds();
    if (!fallback) {
        AdFlow::Open("NoAdsPopUp");
        return;
    }
    if (GameManager::Main().adsAfterTwoLevels)
        fallback->PlayAdsAfterLevel();
    else
        fallback->PlayAds();
}

// The hint is tested first, so it wins if both marks are set. An after-level advert pays nothing
// and only ends its mark; with neither mark set the advert was watched for coins.
void AdmobDemo::HandleUserEarnedReward() {
    GameManager& gm = GameManager::Main();
    if (gm.adsForHints) {
        AdFlow::PayHint(*this, AdFlow::kHintDelayAfterNetworkVideo);
    } else if (gm.adsAfterTwoLevels) {
        gm.adsAfterTwoLevels = false;
    } else {
        AdFlow::PayFreeCoins(/*reportPlayed=*/true);
    }
    ReloadSoon();
}
