// InputKeyboard: the on-screen keyboard of the puzzle screen. It owns the clue label (the clue of
// the selected word) and the flag that one key is held, and hands typed tokens to the board. In a
// Maths topic a token is a number of one or two digits: the digits typed are shown in the cell
// and the token is committed whole, by its second digit or by the OK key. One per puzzle screen.
#pragma once

#include <string>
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

    static constexpr size_t kMaxTokenDigits = 2;  // a Maths token is at most two digits
    static constexpr const char* kCommitKey = "OK";
    std::string pendingToken;  // Maths digits typed, not yet committed

    // A key was released with `keyValue`: a letter goes to the board at once; a digit joins the
    // pending number, which the second digit or the OK key commits.
    void Type(const std::string& keyValue);
    // Drops the pending digits (the selection moved on); the cell shows its value again.
    void CancelPending();
    // Takes back the last pending digit (Backspace on a Maths board); false when none is pending.
    bool EraseDigit();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
