// SetLevel: the topic banner above the level list. When shown it displays the picture of the
// topic at `num` and makes that topic's name the session's current topic name.
#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "session/Topics.h"

namespace qv {
class Node;
}

class SetLevel : public qv::Component {
  public:
    // The position (0..10) of the topic whose banner to show; other values change nothing.
    static inline int num = 0;

    std::array<std::string, Topics::kCount> levelImages;  // pictures by library position
    qv::Node* currentImage = nullptr;                     // shows the picture
    qv::Node* currentName = nullptr;                      // shows the topic's name (may be null)

    SetLevel();
    // Shows the banner of `num` (what becoming active does).
    void Show();

  protected:
    void OnEnable() override;
};
