// The keyboard's shared state.
#include "crossword/InputKeyboard.h"

namespace {
InputKeyboard* instance = nullptr;
}

InputKeyboard* InputKeyboard::Instance() {
    return instance;
}

void InputKeyboard::Awake() {
    instance = this;
}

void InputKeyboard::OnDestroy() {
    if (instance == this) instance = nullptr;
}
