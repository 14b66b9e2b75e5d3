// The after-level advert.
#include "ads/AfterLevelAds.h"

#include "ads/AdFlow.h"
#include "ads/InterstatialAdsRevised.h"
#include "ads/PlayRewardAds.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace AfterLevelAds {

void DecideAdsType() {
    AdFlow::Copy copy;
    copy.mobileAdsNetwork = [] {
        if (InterstatialAdsRevised* player = InterstatialAdsRevised::Instance())
            player->showInterstatialAd();
    };
    copy.videoAdNetwork = [] {
        PlayRewardAds* player = PlayRewardAds::playRewardAds();
        if (!player) return;
        if (GameManager::Main().adsAfterTwoLevels)
            player->PlayAdsAfterLevel();
        else
            player->PlayAds();
    };
    copy.beforeHouseAd = [](const com::Quorvelle::RESTApi::CustomAdList& ad) {
        // Only an image ad's close reads the mark, so only an image ad sets it.
        if (ad.ad_type == 1) Prefs::Set(PrefKeys::DontDisable, 1);
    };
    AdFlow::DecideAdsType(std::move(copy));
}

}  // namespace AfterLevelAds
