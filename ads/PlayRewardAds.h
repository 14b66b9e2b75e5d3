// PlayRewardAds: the player of the video network's rewarded videos. `PlayAds` plays a video that
// pays (a letter hint, or 25 free coins), `PlayAdsAfterLevel` one that pays nothing; a video that
// cannot be had opens NoAdsPopUp. One instance on the persistent root (playRewardAds; a later
// duplicate removes itself).
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/VideoAdNetwork.h"

class PlayRewardAds : public qv::Component {
  public:
    static PlayRewardAds* playRewardAds();

    std::string gameId;  // a setting of the build (AdSettings)
    std::string placementId = "rewardedVideo";

    void PlayAds();
    void ShowAd();
    void HandleShowResult(qv::ShowResult result);
    void AdManager_OnVideoAdRewarded();
    void PlayAdsAfterLevel();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    qv::VideoAdNetwork* Network() const;
    void InitializeIfSupported();
};
