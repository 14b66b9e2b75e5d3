// PhysicalKeyboard: the desktop's keyboard on the puzzle screen, playing as the on-screen one
// does. Letters (digits and Enter on Maths boards) type into the selected word through the
// on-screen keyboard's own path, Backspace erases, the arrows move the current cell, Tab or Space
// switches between the across and down words. Nothing is typed while a popup covers the board, a
// word is being revealed, the board is complete or the tutorial runs. (Escape is the back key,
// handled by the back-key managers.) One per puzzle screen, beside the on-screen keyboard.
#pragma once

#include "platform/Component.h"
#include "platform/Input.h"

class GridManager;

class PhysicalKeyboard : public qv::Component {
  public:
    // Plays one key on `grid` as the rules above say.
    static void Play(GridManager& grid, const qv::Input::KeyPress& key);

  protected:
    void Update() override;
};
