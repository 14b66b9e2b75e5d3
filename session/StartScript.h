// StartScript: decides, when the Home scene starts, between the home screen (start-up already
// passed in this run: GameManager::isGameBegin set) and the start-up loader with its loading
// overlay. Lives with the Home scene.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class StartScript : public qv::Component {
  public:
    qv::Node* loader = nullptr;        // the start-up loader object (StartLoader)
    qv::Node* loadingScene = nullptr;  // the start-up loading overlay (LoadingScene)

  protected:
    void Start() override;
};
