// The choice rule and the rewards.
#include "ads/AdFlow.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "ads/AdRewardPanel.h"
#include "ads/AdmobDemo.h"
#include "ads/CustomAdImagesManager.h"
#include "ads/CustomAdsManager.h"
#include "ads/InGameVideoAdcontroller.h"
#include "ads/PlayRewardAds.h"
#include "ads/RewardedVideoHandler.h"
#include "backend/RestApiMethods.h"
#include "coins/AdTimer.h"
#include "coins/CoinCredit.h"
#include "crossword/GridManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

namespace AdFlow {

bool IsWebUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

Source Choose(size_t houseAdCount, int houseAdType, int r) {
    // `r` matters only when there are no house ads: 0 to 9 choose the mobile ads network and 10
    // the video network. With house ads, type 1 is an image and any other type a video.
    if (houseAdCount == 0) return r < 10 ? Source::MobileAdsNetwork : Source::VideoAdNetwork;
    return houseAdType == 1 ? Source::HouseImage : Source::HouseVideo;
}

void DecideAdsType(Copy copy) {
    // Only one of the two handlers will use the callbacks, but both need them, so they share one
    // copy that lives until the request is finished.
    auto shared = std::make_shared<Copy>(std::move(copy));
    auto settled = std::make_shared<bool>(false);  // the first of a call's failures counts
    RestApiMethods::getInstance().GetCustomAd(
        [shared, settled](BadRequestType kind) {
            if (*settled) return;
            *settled = true;
            qv::Log("customAd.get failed: " + std::to_string(kind.value()));
            if (shared->listFailed) shared->listFailed();
        },
        [shared, settled](const CustomAdResponse& answer) {
            // The flag is shared with the failure handler, so whichever outcome comes first is the
            // only one acted on.
            if (*settled) return;
            *settled = true;
            qv::Random& random = qv::Engine::Get().random();
            const auto& list = answer.custom_ad_list;
            // With an empty list the index is never used, because Choose then returns one of the
            // two networks.
            const int a = random.Range(0, static_cast<int>(list.size()));
            const int r = list.empty() ? random.Range(0, 11) : 0;
            const int type = list.empty() ? 0 : list[static_cast<size_t>(a)].ad_type;
            switch (Choose(list.size(), type, r)) {
                case Source::MobileAdsNetwork:
                    if (shared->mobileAdsNetwork) shared->mobileAdsNetwork();
                    return;
                case Source::VideoAdNetwork:
                    if (shared->videoAdNetwork) shared->videoAdNetwork();
                    return;
                case Source::HouseImage:
                case Source::HouseVideo:
                    // The callback runs before the ad starts, so the caller can note which ad was
                    // chosen. It gets the same entry that ShowHouseAd plays.
                    if (shared->beforeHouseAd) shared->beforeHouseAd(list[static_cast<size_t>(a)]);
                    ShowHouseAd(list[static_cast<size_t>(a)]);
                    return;
            }
        });
}

void ShowRewardedVideo() {
    // Without a player in the scene the loading panel must be hidden here, or it would stay over
    // the popup.
    if (AdmobDemo* player = AdmobDemo::Instance()) return player->ShowAds();
    HideLoadingPanel();
    Open("NoAdsPopUp");
}

void PlayVideoNetwork() {
    if (PlayRewardAds* player = PlayRewardAds::playRewardAds()) return player->PlayAds();
    HideLoadingPanel();
    Open("NoAdsPopUp");
}

void ShowHouseAd(const CustomAdList& ad) {
    qv::Engine& engine = qv::Engine::Get();
    // Splits on the same rule as Choose, 1 for an image and anything else for a video, so the two
    // must be changed together.
    if (ad.ad_type == 1) {
        qv::Node* node = engine.Find("CustomAdImageManager");
        if (auto* player = node ? node->GetComponent<CustomAdImagesManager>() : nullptr)
            return player->ShowImageAd(ad.custom_ad_id, ad.url, ad.website_link);
    } else {
        qv::Node* node = engine.Find("CustomAdVideoManager");
        if (auto* player = node ? node->GetComponent<CustomAdsManager>() : nullptr)
            return player->CheckPlay(ad.custom_ad_id, ad.url);
    }
    // Reached when the node is absent or lacks the expected component. The loading panel is taken
    // down, but unlike the network ads no popup is opened.
    qv::Log("house ads: no player for this ad in the scene");
    HideLoadingPanel();
}

void Open(std::string_view screen) {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen(screen);
}

void PayHint(qv::Component& owner, double delay) {
    // The hint prompt is closed and its flag cleared at once; only the letter waits for the delay.
    if (GridManager* grid = GridManager::Instance()) grid->OnCancelHintButton();
    GameManager::Main().adsForHints = false;
    owner.Invoke("GiveHintLetter", delay, [] {
        // Looked up again instead of captured, since the grid may have gone during the delay.
        if (GridManager* grid = GridManager::Instance()) grid->OnGiveHintLetterForVideo();
    });
}

// Exactly one path rests the button: the home handler on the Home scene, the in-game handler
// elsewhere, and the ad timer directly when the expected handler is absent.
void RestFreeCoinsButton() {
    const std::string& scene = qv::Engine::Get().scenes().activeSceneName();
    if (scene == "Home") {
        if (RewardedVideoHandler* home = RewardedVideoHandler::instance())
            return home->DisableIcon();
    } else if (InGameVideoAdcontroller* game = InGameVideoAdcontroller::instance()) {
        return game->DisableIcon();
    }
    if (AdTimer* timer = AdTimer::instance()) timer->AdButtonPressed();
}

void PayFreeCoins(bool reportPlayed) {
    CoinCredit* credit = CoinCredit::Instance();
    // A lookup, not a stored pointer: the server's answer comes later, when the panel or the whole
    // screen manager may be gone. It captures nothing, so the answer handler can keep a copy.
    auto panel = [] {
        ScreenManager* screens = ScreenManager::Instance();
        return screens ? screens->GetScreen<AdRewardPanel>() : nullptr;
    };
    // Without the coin service no request is made and the loading panel is never shown; the player
    // only sees the refusal.
    if (!credit) {
        qv::Log("free coins: no coin service in this scene");
        if (AdRewardPanel* p = panel()) p->ShowRefused(BadRequestType::SomethingWentWrong);
        return;
    }
    ShowLoadingPanel();
    credit->SetCoinsToServer(
        CoinUpdateType::VideoReward, kVideoReward, [reportPlayed, panel](bool credited, int why) {
            // Hidden before the outcome is examined, so neither a refusal nor a credit leaves it
            // up.
            HideLoadingPanel();
            if (!credited) {
                if (AdRewardPanel* p = panel()) p->ShowRefused(why);
                return;
            }
            // The button rests only after the coins were credited; a refused reward leaves it
            // available for another try.
            RestFreeCoinsButton();
            if (AdRewardPanel* p = panel()) p->ShowCredited(kVideoReward);
            // The report is sent after the credit and its result is only logged, so a failed
            // report does not take the coins back.
            if (!reportPlayed) return;
            RestApiMethods::getInstance().AdPlayed(
                [](BadRequestType kind) { qv::Log("error" + std::to_string(kind.value())); },
                [](const std::string& answer) {
                    // Only its response code is of interest.
                    const auto doc = nlohmann::json::parse(answer, nullptr, false);
                    if (!doc.is_object() || doc.value("responseCode", 0) != 1)
                        qv::Log("ad.played was not recorded");
                });
        });
}

}  // namespace AdFlow
