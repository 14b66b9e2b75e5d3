// AdmobDemo: the player of the mobile-ads network's rewarded videos. It keeps one rewarded
// advert loaded; `ShowAds` shows it, or falls back to the video network when none is loaded. A
// reward pays what the ad in progress pays; after every showing a new advert is loaded. One
// instance on the persistent root (Instance; a later duplicate removes itself).
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/MobileAdsNetwork.h"

class AdmobDemo : public qv::Component {
  public:
    static AdmobDemo* Instance();

    std::string appId;  // settings of the build (AdSettings)
    std::string rewardedUnitId;
    std::unique_ptr<qv::RewardedAd> rewardedAd;

    void ShowAds();
    void CreateAndLoadRewardedAd();
    qv::AdRequest BuildRequest() const;

    void HandleUserEarnedReward();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    qv::MobileAdsNetwork* Network() const;
    void ReloadSoon();  // a new advert, once the current one's event has returned
};
