// RewardAds: the board's video hint, on the hint popup's "Watch a video" button and on the
// board's own video-hint button: after a connectivity check it chooses an ad by the rule and,
// once the ad is watched, the board gives a letter hint; no coins change hands. Offline it
// opens NoConnectionManager. A component of the InGame scene.
#pragma once

#include "platform/Component.h"

class RewardAds : public qv::Component {
  public:
    void OnButtonWatchAdsForHints();
    void DecideAdsType();

  protected:
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
