// SplashScreen: the splash's version label.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class SplashScreen : public qv::Component {
  public:
    static constexpr const char* kVersionText = "version : 1.3.5.016";

    qv::Node* version = nullptr;  // the label

  protected:
    void Awake() override;
};
