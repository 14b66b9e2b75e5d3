// RewardedAdsPlacement: `ShowAd` waits, frame by frame, until the video network's
// "rewardedVideo" placement is ready, then shows it; the result pays nothing.
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

class RewardedAdsPlacement : public qv::Component {
  public:
    void ShowAd();

  private:
    qv::Routine WaitAndShow();
};
