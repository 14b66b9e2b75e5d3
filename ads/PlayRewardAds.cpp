// Rewarded videos of the video network.
#include "ads/PlayRewardAds.h"

#include "ads/AdFlow.h"
#include "ads/AdSettings.h"
#include "backend/ConnectionManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"

namespace {

// Plays the video network's videos and pays for them through the single registered instance.
// PlayAds checks the connection and the placement, ShowAd fetches the content and checks the
// connection again, and HandleShowResult pays according to the GameManager flags that the caller
// set beforehand. Callbacks look up this pointer anew instead of capturing `this`, so an answer
// that comes after the player is destroyed is dropped.
PlayRewardAds* registered = nullptr;

void NoVideo() {
    HideLoadingPanel();
    AdFlow::Open("NoAdsPopUp");
}

}  // namespace

PlayRewardAds* PlayRewardAds::playRewardAds() {
    return registered;
}

void PlayRewardAds::Awake() {
    if (registered && registered != this) {
        node().Destroy();
        return;
    }
    registered = this;
    if (gameId.empty()) gameId = AdSettings::Current().videoGameId;
}

void PlayRewardAds::OnDestroy() {
    // A duplicate that removes itself must not clear the pointer to the instance that stays.
    if (registered == this) registered = nullptr;
}

qv::VideoAdNetwork* PlayRewardAds::Network() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->videoAds : nullptr;
}

void PlayRewardAds::InitializeIfSupported() {
    // Called again before PlayAds and after results, not just at the start; an absent or
    // unsupported network is skipped.
    if (qv::VideoAdNetwork* network = Network(); network && network->IsSupported())
        network->Initialize(gameId, /*testMode=*/false);
}

void PlayRewardAds::Start() {
    InitializeIfSupported();
}

void PlayRewardAds::PlayAds() {
    HideLoadingPanel();
    InitializeIfSupported();
    ConnectionManager::Get().CheckConnection([](bool reachable) {
        PlayRewardAds* self = registered;
        if (!self) return;
        if (!reachable) return NoVideo();
        qv::VideoAdNetwork* network = self->Network();
        if (network && network->IsReady(self->placementId))
            self->ShowAd();
        else
            AdFlow::Open("NoAdsPopUp");
    });
}

void PlayRewardAds::ShowAd() {
    qv::VideoAdNetwork* network = Network();
    // The content is fetched before the asynchronous check and may be null, so it is tested for
    // null and `showable` just before showing.
    auto content = network ? network->GetPlacementContent(placementId) : nullptr;
    ConnectionManager::Get().CheckConnection([content](bool reachable) {
        PlayRewardAds* self = registered;
        if (!self) return;
        if (!reachable) return NoVideo();
        qv::VideoAdNetwork* videoAds = self->Network();
        if (!videoAds || !content || !content->showable) {
            AdFlow::Open("NoAdsPopUp");
            return;
        }
        videoAds->Show(content, [](qv::ShowResult result) {
            if (PlayRewardAds* player = registered) player->HandleShowResult(result);
        });
    });
}

void PlayRewardAds::HandleShowResult(qv::ShowResult result) {
    GameManager& gm = GameManager::Main();
    if (result == qv::ShowResult::Failed) {
        InitializeIfSupported();
        // Nothing is paid; a video that was to pay says why nothing came.
        if (!gm.adsAfterTwoLevels) AdFlow::Open("NoAdsPopUp");
        return;
    }
    // A skipped video pays as a finished one does.
    if (gm.adsForHints) {
        AdFlow::PayHint(*this, AdFlow::kHintDelayAfterNetworkVideo);
        InitializeIfSupported();
        return;
    }
    InitializeIfSupported();
    AdManager_OnVideoAdRewarded();
}

void PlayRewardAds::AdManager_OnVideoAdRewarded() {
    GameManager& gm = GameManager::Main();
    // The after-level mark is used up here without payment; without it the video earns the free
    // coins.
    if (gm.adsAfterTwoLevels) {
        gm.adsAfterTwoLevels = false;
        return;
    }
    AdFlow::PayFreeCoins(/*reportPlayed=*/true);
    gm.adsAfterTwoLevels = false;
}

void PlayRewardAds::PlayAdsAfterLevel() {
    qv::VideoAdNetwork* network = Network();
    // Nobody asked for this video, so one that isn't ready is passed over without a popup. Its
    // result bypasses HandleShowResult and therefore pays nothing.
    if (!network || !network->IsReady(placementId)) return;
    network->Show(network->GetPlacementContent(placementId), [](qv::ShowResult result) {
        PlayRewardAds* self = registered;
        if (self && result == qv::ShowResult::Finished) self->InitializeIfSupported();
    });
}
