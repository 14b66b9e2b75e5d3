// LevelClearPopUp: the popup after a completed level. When shown it writes its texts: the level,
// "YOU WON" with the reward for a first completion in that mode or "continue playing next
// levels" for a replay, and the mode and topic. Its buttons are the screen buttons' (next level,
// memory mode, restart, home).
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class LevelClearPopUp : public qv::Component {
  public:
    static constexpr const char* kReward = "250";

    qv::Node* levelText = nullptr;   // "Level 3"
    qv::Node* secondLine = nullptr;  // cleared
    qv::Node* resultText = nullptr;  // "YOU WON" / "continue playing next levels"
    qv::Node* coinIcon = nullptr;
    qv::Node* coinText = nullptr;  // "250"
    qv::Node* typeText = nullptr;  // "Normal : English Easy"
    qv::Node* memoryVersionButton = nullptr;

    // Writes the texts for the current session state.
    void Refresh();

  protected:
    void OnEnable() override;
};
