// FirstSceneController: the Home scene's first-launch step and its free-coins video icon. When the
// scene starts it sets the frame-rate target and, once per installation ("CoinsCredited"), raises
// the balance notifications. The icon `rewardAds` is shown while the free-coins timer says the
// button is available (its press is RewardedVideoHandler's: the video, then the rest). Lives with
// the Home scene.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class FirstSceneController : public qv::Component {
  public:
    static constexpr int kFrameRate = 60;
    static constexpr int kFirstLaunchCredit = 10000;
    static constexpr double kIconCheckDelay = 0.5;

    static FirstSceneController* instance();

    qv::Node* rewardAds = nullptr;  // the free-coins video icon

    void EnableIcon();
    void DisableIcon();  // hides the icon and starts the timer's rest
    // The icon follows the timer: shown when the button is available.
    void CheckIcon();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
