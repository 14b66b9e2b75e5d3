// InputKeyboardKey: one key of the on-screen keyboard, on a button node named "key:" + token. Its
// token is the name of its normal-image child without the first three characters ("keyA" types
// "A"). Pressing shows the pressed image; releasing types the token into the board; dragging off
// the key cancels it.
#pragma once

#include <string>

#include "platform/Component.h"

namespace qv {
class Node;
}

class InputKeyboardKey : public qv::Component {
  public:
    std::string keyValue;
    float keyPressCoolDown = 0;
    qv::Node* normalImage = nullptr;
    qv::Node* pressedImage = nullptr;

    void OnPointerDown();
    void OnPointerUp();
    void OnDrag();  // the pointer left the key while held

  protected:
    void Awake() override;

  private:
    void Release();
    bool held_ = false;  // this key took the press
};
