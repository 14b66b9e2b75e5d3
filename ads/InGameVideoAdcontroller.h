// InGameVideoAdcontroller: the board's free-coins button (the node `videoAdButton`). Like Home's
// (RewardedVideoHandler) it plays an ad for 25 coins, paid through the backend before the
// button rests; it does nothing while a panel covers the board. Shown when the board starts if
// the timer says the button is available, and again when a rest ends while the board is up.
// A component of the InGame scene; the first one is the instance.
#pragma once

#include <memory>

#include "platform/Component.h"

namespace qv {
class Node;
}

class InGameVideoAdcontroller : public qv::Component {
  public:
    static InGameVideoAdcontroller* instance();

    qv::Node* videoAdButton = nullptr;

    void OnButtonWatchAds1();
    void DecideAdsType();
    void EnableIcon();
    void DisableIcon();  // hides the button and starts the timer's rest

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
