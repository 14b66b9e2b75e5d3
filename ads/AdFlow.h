// AdFlow: the steps every ad path shares. The choice rule between the house ads and the two
// networks, with the hooks by which its four callers differ (DecideAdsType); the house players'
// hand-over; the rewards an ad pays (a letter hint, or 25 coins confirmed by the backend before
// the free-coins button rests); and opening the ad screens of the loaded scene.
#pragma once

#include <functional>
#include <string_view>

#include "backend/ResponseRecords.h"

namespace qv {
class Component;
}

namespace AdFlow {

inline constexpr int kVideoReward = 25;
inline constexpr double kHintDelayAfterNetworkVideo = 1.0;
inline constexpr double kHintDelayAfterHouseAd = 0.5;

// Only these links are followed or downloaded.
bool IsWebUrl(std::string_view url);

// Where an ad comes from.
enum class Source { HouseImage, HouseVideo, MobileAdsNetwork, VideoAdNetwork };

// The rule on its own: with no house ads, a draw `r` in [0, 11) below 10 picks the mobile-ads
// network and 10 the video network; otherwise the house ad drawn is an image when its ad_type
// is 1 and a video for any other value.
Source Choose(size_t houseAdCount, int houseAdType, int r);

// What one caller of the rule does around it.
struct Copy {
    std::function<void()> listFailed;  // customAd.get failed
    std::function<void()> mobileAdsNetwork;
    std::function<void()> videoAdNetwork;
    std::function<void(const com::Quorvelle::RESTApi::CustomAdList&)> beforeHouseAd;
};

// Asks the backend for the house ads, draws from the engine's generator and follows `copy`.
void DecideAdsType(Copy copy);
// The network choices of the copies that pay: the mobile-ads network's rewarded video and the
// video network's paying video; NoAdsPopUp when the run has no such player.
void ShowRewardedVideo();
void PlayVideoNetwork();
// Hands a house ad to the image player ("CustomAdImageManager") or the video player
// ("CustomAdVideoManager") of the loaded scene.
void ShowHouseAd(const com::Quorvelle::RESTApi::CustomAdList& ad);

// Shows a screen of the loaded scene by its class name.
void Open(std::string_view screen);

// The hint an ad pays: the hint popup closes now, the letter comes `delay` seconds later (on
// `owner`'s clock) on the board of the loaded scene; adsForHints is cleared.
void PayHint(qv::Component& owner, double delay);
// The free coins an ad pays: coin.update type 2 for 25 coins. Only once the backend has
// credited them does the free-coins button rest and the reward panel show "25" (and, for a
// network video, `ad.played` go out); a refusal shows the panel's refusal.
void PayFreeCoins(bool reportPlayed);
// Rests the free-coins button of the active scene (Home's or the board's).
void RestFreeCoinsButton();

}  // namespace AdFlow
