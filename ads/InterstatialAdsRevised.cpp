// Interstitials of the mobile-ads network.
#include "ads/InterstatialAdsRevised.h"

#include "ads/AdSettings.h"
#include "ads/PlayRewardAds.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"

namespace {
// Keeps one interstitial ready and shows it on request. The first component to wake registers and
// takes its ad unit id from the settings if it has none. Start creates the ad and asks for a load,
// and closing an ad asks for the next.
InterstatialAdsRevised* registered = nullptr;
}

InterstatialAdsRevised* InterstatialAdsRevised::Instance() {
    return registered;
}

void InterstatialAdsRevised::Awake() {
    if (registered && registered != this) {
        node().Destroy();
        return;
    }
    registered = this;
    if (interstitialUnitId.empty()) interstitialUnitId = AdSettings::Current().interstitialUnitId;
}

void InterstatialAdsRevised::OnDestroy() {
    // A duplicate that Awake destroys must leave the first one registered.
    if (registered == this) registered = nullptr;
    interstitial.reset();
}

void InterstatialAdsRevised::Start() {
    qv::PlatformExtras* extras = engine().extras();
    // Without mobile ads interstitial stays null, and showInterstatialAd goes straight to the
    // fallback.
    if (!extras || !extras->mobileAds) return;
    interstitial = extras->mobileAds->CreateInterstitialAd(interstitialUnitId);
    interstitial->OnAdLoaded = [] { qv::LogDetail("mobile ads: an interstitial is loaded"); };
    interstitial->OnAdFailedToLoad = [](const std::string& why) {
        qv::Log("mobile ads: no interstitial: " + why);
    };
    interstitial->OnAdOpened = [] {};
    interstitial->OnAdLeavingApplication = [] {};
    interstitial->OnAdClosed = [this] { Invoke("LoadInterstitial", 0, [this] { Load(); }); };
    Load();
}

void InterstatialAdsRevised::Load() {
    if (interstitial) interstitial->LoadAd(qv::AdRequest{});
}

void InterstatialAdsRevised::showInterstatialAd() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    // This load serves a later call: the present one does not wait for it and turns to
    // PlayRewardAds at once.
    Load();
    if (PlayRewardAds* fallback = PlayRewardAds::playRewardAds()) fallback->PlayAdsAfterLevel();
}
