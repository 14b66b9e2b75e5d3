// The keyboard's shared state and how typed keys become tokens.
#include "crossword/InputKeyboard.h"

#include <utility>

#include "crossword/GridManager.h"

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

void InputKeyboard::Type(const std::string& keyValue) {
    GridManager* grid = GridManager::Instance();
    if (!grid) return;
    if (!grid->IsMathsTopic()) {
        grid->OnKeyboardInputValue(keyValue);
        return;
    }
    if (keyValue != kCommitKey) pendingToken += keyValue;
    if (pendingToken.empty()) return;  // OK with nothing typed
    if (keyValue == kCommitKey || pendingToken.size() >= kMaxTokenDigits) {
        grid->OnKeyboardInputValue(std::exchange(pendingToken, {}));
        return;
    }
    grid->PreviewTypedToken(pendingToken);
}

void InputKeyboard::CancelPending() {
    if (pendingToken.empty()) return;
    pendingToken.clear();
    if (GridManager* grid = GridManager::Instance()) grid->PreviewTypedToken({});
}

bool InputKeyboard::EraseDigit() {
    if (pendingToken.empty()) return false;
    pendingToken.pop_back();
    if (GridManager* grid = GridManager::Instance()) grid->PreviewTypedToken(pendingToken);
    return true;
}
