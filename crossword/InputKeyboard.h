// InputKeyboard: the on-screen keyboard of the puzzle screen. It owns the clue label (the clue of
// the selected word) and the flag that one key is held. One per puzzle screen.
#pragma once

#include <vector>

#include "platform/Component.h"

namespace qv {
class Node;
}

class InputKeyboard : public qv::Component {
  public:
    static InputKeyboard* Instance();

    bool isInput = false;           // a key is held
    float keyPressCoolDown = 0.3f;  // copied to every key
    qv::Node* clueDisplay = nullptr;
    std::vector<qv::Node*> keyboardInputCells;  // kept for the scene; nothing reads it

  protected:
    void Awake() override;
    void OnDestroy() override;
};
