// RewardedVideoHandler: Home's free-coins button (the node `rewardAds`). After a connectivity
// check it chooses an ad by the rule; a watched ad pays 25 coins through the backend, and only
// then does the button rest for 15 minutes (AdTimer). Shown 0.1 s after the home screen comes up
// when the timer says the button is available. A component of the Home scene (instance).
#pragma once

#include <memory>

#include "platform/Component.h"

namespace qv {
class Node;
}

class RewardedVideoHandler : public qv::Component {
  public:
    static constexpr double kIconCheckDelay = 0.1;

    static RewardedVideoHandler* instance();

    qv::Node* rewardAds = nullptr;  // the button

    void OnVideoButtonPressed();
    void DecideAdsType();
    void EnableIcon();
    void DisableIcon();  // hides the button and starts the timer's rest
    void CheckIcon();    // the button follows the timer

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
