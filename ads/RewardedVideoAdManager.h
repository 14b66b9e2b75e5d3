// RewardedVideoAdManager: holds the video network's placement name and, when it starts,
// initialises the network with the build's game id (test mode off unless set). One on the
// persistent root beside the players.
#pragma once

#include <string>

#include "platform/Component.h"

class RewardedVideoAdManager : public qv::Component {
  public:
    std::string placementId = "rewardedVideo";
    std::string gameId;  // a setting of the build (AdSettings)
    bool testMode = false;

  protected:
    void Start() override;
};
