// The desktop keyboard on the board.
#include "crossword/PhysicalKeyboard.h"

#include <string>

#include "crossword/GridManager.h"
#include "crossword/InputKeyboard.h"
#include "platform/Engine.h"
#include "session/GameManager.h"

// Turns each key press the engine reports in a frame into one call on the board, or on the
// on-screen keyboard where there is one. The flags that block play are tested again for every key,
// so if one press completes the board, the presses after it in that frame are dropped. Without a
// board nothing happens.
void PhysicalKeyboard::Update() {
    const auto& keys = engine().input().keysDown();
    if (keys.empty()) return;
    GridManager* grid = GridManager::Instance();
    if (!grid) return;
    for (const qv::Input::KeyPress& key : keys)
        Play(*grid, key);
}

void PhysicalKeyboard::Play(GridManager& grid, const qv::Input::KeyPress& key) {
    const GameManager& gm = GameManager::Main();
    if (gm.openedPanels || gm.DontTakeTouch || gm.tutorialInProgress) return;
    if (!grid.built || grid.isComplete || grid.isfilling) return;
    InputKeyboard* keyboard = InputKeyboard::Instance();
    const bool maths = grid.IsMathsTopic();
    using Key = qv::Input::Key;
    switch (key.key) {
        case Key::Character: {
            const char c = key.character;
            const bool digit = c >= '0' && c <= '9';
            // Only upper case counts as a letter, so 'a' is dropped, and so is 'B' on a Maths
            // board.
            const bool letter = c >= 'A' && c <= 'Z';
            if (!(maths ? digit : letter)) return;  // the board's own tokens only
            const std::string token(1, c);
            if (keyboard)
                keyboard->Type(token);
            else
                grid.OnKeyboardInputValue(token);
            return;
        }
        case Key::Enter:
            if (maths && keyboard) keyboard->Type(InputKeyboard::kCommitKey);
            return;
        case Key::Backspace:
            // EraseDigit gets the first claim: when it returns true the press is used up and the
            // board's own erase is not reached.
            if (keyboard && keyboard->EraseDigit()) return;
            grid.OnKeyboardErase();
            return;
        case Key::Left:
            grid.MoveTypingCell(0, -1);
            return;
        case Key::Right:
            grid.MoveTypingCell(0, 1);
            return;
        // The first argument is the row step and rows grow downward, so Up passes -1.
        case Key::Up:
            grid.MoveTypingCell(-1, 0);
            return;
        case Key::Down:
            grid.MoveTypingCell(1, 0);
            return;
        case Key::Tab:
        case Key::Space:
            grid.SwitchDirectionAtCursor();
            return;
    }
}
