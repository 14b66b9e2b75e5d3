// The board's copy of the ad choice, for the advert after every second completed level
// (GridManager::PlayAdsAfter2Level calls it through its `decideAfterLevelAd` hook). It pays
// nothing: the mobile-ads network shows an interstitial, the video network its after-level
// video, a house ad plays as it is; a house image ad marks "DontDisable" so that its close
// leaves the level's popup holding the back key.
#pragma once

namespace AfterLevelAds {

void DecideAdsType();

}  // namespace AfterLevelAds
