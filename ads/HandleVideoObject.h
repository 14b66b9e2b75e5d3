// HandleVideoObject: a video icon kept across scene loads (a later duplicate removes itself):
// `SetVideoAd` shows `adIcon` after the free-coins rest of 900 s, `EnableVideoAd` and
// `DisableVideoAd` show and hide it at once.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class HandleVideoObject : public qv::Component {
  public:
    static constexpr double kRestSeconds = 900;

    qv::Node* adIcon = nullptr;

    void SetVideoAd();
    void EnableVideoAd();
    void DisableVideoAd();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
