// Keyboard keys.
#include "crossword/InputKeyboardKey.h"

#include "crossword/GridManager.h"
#include "crossword/InputKeyboard.h"
#include "platform/Node.h"

void InputKeyboardKey::Awake() {
    if (normalImage && normalImage->name().size() > 3) keyValue = normalImage->name().substr(3);
    if (InputKeyboard* keyboard = InputKeyboard::Instance())
        keyPressCoolDown = keyboard->keyPressCoolDown;
    node().control.onPointerDown = [this] { OnPointerDown(); };
    node().control.onPointerUp = [this] { OnPointerUp(); };
    node().control.onPointerExit = [this] { OnDrag(); };
}

void InputKeyboardKey::OnPointerDown() {
    InputKeyboard* keyboard = InputKeyboard::Instance();
    if (keyboard && keyboard->isInput) return;  // another key is held
    if (keyboard) keyboard->isInput = true;
    held_ = true;
    if (normalImage) normalImage->SetActive(false);
    if (pressedImage) pressedImage->SetActive(true);
}

void InputKeyboardKey::OnPointerUp() {
    if (!held_) return;  // dragged off, or another key was held
    Release();
    if (InputKeyboard* keyboard = InputKeyboard::Instance())
        keyboard->Type(keyValue);
    else if (GridManager* grid = GridManager::Instance())
        grid->OnKeyboardInputValue(keyValue);
}

void InputKeyboardKey::OnDrag() {
    if (held_) Release();
}

void InputKeyboardKey::Release() {
    held_ = false;
    if (normalImage) normalImage->SetActive(true);
    if (pressedImage) pressedImage->SetActive(false);
    if (InputKeyboard* keyboard = InputKeyboard::Instance()) keyboard->isInput = false;
}
