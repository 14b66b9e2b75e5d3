// A placement shown once ready.
#include "ads/RewardedAdsPlacement.h"

#include "platform/Engine.h"
#include "platform/PlatformExtras.h"
#include "platform/VideoAdNetwork.h"

namespace {

// Shows the "rewardedVideo" placement as soon as it is ready: ShowAd starts a coroutine that polls
// Ready and then shows the content, ignoring the result.
qv::VideoAdNetwork* Network() {
    qv::PlatformExtras* extras = qv::Engine::Get().extras();
    return extras ? extras->videoAds : nullptr;
}

bool Ready() {
    qv::VideoAdNetwork* network = Network();
    return network && network->IsReady("rewardedVideo");
}

}  // namespace

void RewardedAdsPlacement::ShowAd() {
    StartCoroutine(WaitAndShow());
}

qv::Routine RewardedAdsPlacement::WaitAndShow() {
    // There is no time limit; a missing network counts as not ready, so the wait simply goes on.
    co_await qv::WaitUntil(&Ready);
    if (qv::VideoAdNetwork* network = Network())
        network->Show(network->GetPlacementContent("rewardedVideo"), [](qv::ShowResult) {});
}
