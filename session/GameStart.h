// GameStart: the splash's fade. When the splash starts it writes "gameStarted" = 0; every frame
// the splash group's opacity rises by 0.05 and a counter by 0.06, and once the counter reaches 1
// (about 17 frames) the "Home" scene (build index 1) is loaded asynchronously. Lives with the
// splash scene.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class GameStart : public qv::Component {
  public:
    static constexpr float kAlphaStep = 0.05f;
    static constexpr double kCounterStep = 0.06;

    qv::Node* canvasGroup = nullptr;  // the splash's group whose opacity rises

    bool loading() const { return loading_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    double counter_ = 0;
    bool loading_ = false;
};
