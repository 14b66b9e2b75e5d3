// SdlInput: turns SDL events into the game's input. The left mouse button (or the first finger on
// a touch screen) is finger 0; a second finger on a touch screen is finger 1, for the board's
// pinch; ctrl + wheel zooms, the wheel alone scrolls; Escape, the Android back key and the
// mouse's back button are the device back key; letters, digits, Backspace, Enter, the arrows, Tab
// and Space are keys for play (Input::KeyDown), held with neither Ctrl nor Alt; minimising and
// restoring the window pause and resume the app, and the window's keyboard focus is the app's
// focus. Positions are converted from window coordinates to drawable pixels, which is what the
// canvas is letterboxed into on high-DPI screens.
//
// Holds only the state of the buttons and fingers being held. Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "platform/Input.h"

namespace qv {

class SdlInput {
  public:
    enum class Result { None, Handled, Quit };

    // The window's size in window coordinates and its drawable size in pixels.
    void SetSizes(Vec2 window, Vec2 drawable);
    Result Handle(const SDL_Event& event, Input& input);

    Vec2 WindowToPixels(Vec2 window) const;
    Vec2 PixelsToWindow(Vec2 pixels) const;
    bool pointerHeld() const { return mouseHeld_; }
    bool minimised() const { return minimised_; }

    // The key for play that an SDL key stands for, if any (`repeat`: the key is held down).
    static std::optional<Input::KeyPress> PlayKey(SDL_Keycode key, Uint16 modifiers, bool repeat);

  private:
    Vec2 window_{540, 960};
    Vec2 drawable_{540, 960};
    bool mouseHeld_ = false;
    bool ctrlHeld_ = false;
    bool primaryTouch_ = false;  // a first finger is down (its mouse copy is finger 0)
    SDL_FingerID primaryId_ = 0;
    bool secondTouch_ = false;
    SDL_FingerID secondId_ = 0;
    bool minimised_ = false;  // the app is paused (reported once per change)
    bool focused_ = true;     // the window has the keyboard focus (likewise)
};

}  // namespace qv
