// SDL events to pointer, back key, zoom and wheel input.
#include "platform/desktop/SdlInput.h"

namespace qv {

// Translates SDL events, one at a time, into calls on Input, and returns whether the event was
// used or asks to quit. Mouse positions are scaled from window coordinates and finger positions
// from SDL's 0 to 1 range, so both reach Input in drawable pixels. The flags kept between events
// pair each release with its press and let a pause or focus change through only once. SetSizes has
// to follow the window's size for the scaling to hold; it ignores a size with a zero or negative
// side, which keeps the divisions below from dividing by zero.
void SdlInput::SetSizes(Vec2 window, Vec2 drawable) {
    if (window.x > 0 && window.y > 0) window_ = window;
    if (drawable.x > 0 && drawable.y > 0) drawable_ = drawable;
}

// With a 540 x 960 window and a 1080 x 1920 drawable, (100, 200) becomes (200, 400).
Vec2 SdlInput::WindowToPixels(Vec2 w) const {
    return {w.x * drawable_.x / window_.x, w.y * drawable_.y / window_.y};
}

// The inverse of WindowToPixels, up to rounding.
Vec2 SdlInput::PixelsToWindow(Vec2 p) const {
    return {p.x * window_.x / drawable_.x, p.y * window_.y / drawable_.y};
}

SdlInput::Result SdlInput::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            return Result::Quit;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Result::Quit;
                // A minimised window is an app in the background; restored, it comes back.
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (minimised_) return Result::None;
                    minimised_ = true;
                    input.ApplicationPause(true);
                    return Result::Handled;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window may come back maximised, so both events resume the app;
                // maximising a window that was not minimised stops at the flag.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (!minimised_) return Result::None;
                    minimised_ = false;
                    input.ApplicationPause(false);
                    return Result::Handled;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!focused_) return Result::None;
                    focused_ = false;
                    input.ApplicationFocus(false);
                    return Result::Handled;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (focused_) return Result::None;
                    focused_ = true;
                    input.ApplicationFocus(true);
                    return Result::Handled;
                default:
                    return Result::None;
            }
        case SDL_MOUSEBUTTONDOWN: {
            const Vec2 p =
                WindowToPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseHeld_ = true;
                input.PointerDown(p, 0);
                return Result::Handled;
            }
            if (e.button.button == SDL_BUTTON_X1) {  // the mouse's back button
                input.BackKey();
                return Result::Handled;
            }
            return Result::None;
        }
        case SDL_MOUSEBUTTONUP: {
            // A release counts only after a left press seen here, so Input gets no PointerUp
            // without its PointerDown.
            if (e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return Result::None;
            mouseHeld_ = false;
            input.PointerUp(
                WindowToPixels({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}),
                0);
            return Result::Handled;
        }
        case SDL_MOUSEMOTION:
            if (!mouseHeld_) return Result::None;  // hovering is not touching
            input.PointerMove(
                WindowToPixels({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}),
                0);
            return Result::Handled;
        case SDL_MOUSEWHEEL: {
            // preciseY carries the fractions of a step that smooth wheels and touchpads send; when
            // it is 0 the whole steps are used.
            float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            // SDL marks the values as flipped under natural scrolling; negating them gives one
            // direction for every setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) return Result::None;
            // ctrlHeld_ is one flag for both Ctrl keys, so letting go of one clears it while the
            // other is down; SDL's own modifier state covers that case.
            if (ctrlHeld_ || (SDL_GetModState() & KMOD_CTRL))
                input.Zoom(steps);
            else
                input.Wheel(steps);
            return Result::Handled;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = true;
            // Auto-repeat is left out, so holding Escape goes back a single step.
            if (e.key.repeat == 0 &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                input.BackKey();
                return Result::Handled;
            }
            // Text editing and play keys are fed side by side: a plain Backspace calls
            // TextBackspace here and then KeyDown below. With Ctrl, Alt or GUI held PlayKey
            // returns nothing, and only the text call is made.
            if (e.key.keysym.sym == SDLK_BACKSPACE) input.TextBackspace();
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                input.TextSubmit();
            if (const auto key = PlayKey(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0)) {
                input.KeyDown(*key);
                return Result::Handled;
            }
            return Result::None;
        case SDL_TEXTINPUT:  // typed text, for a text field of the game
            input.TextEntered(e.text.text);
            return Result::Handled;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = false;
            return Result::None;
        case SDL_FINGERDOWN:
            // The first finger arrives again as mouse events (finger 0); only a second one is ours.
            if (!primaryTouch_) {
                primaryTouch_ = true;
                primaryId_ = e.tfinger.fingerId;
                return Result::None;
            }
            // A third finger is ignored while two are down, and so are its moves and release,
            // since its id matches neither.
            if (secondTouch_ || e.tfinger.fingerId == primaryId_) return Result::None;
            secondTouch_ = true;
            secondId_ = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so (0.5, 0.25) on a 1080 x
            // 1920 drawable is (540, 480).
            input.PointerDown({e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y}, 1);
            return Result::Handled;
        case SDL_FINGERMOTION:
            if (!secondTouch_ || e.tfinger.fingerId != secondId_) return Result::None;
            input.PointerMove({e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y}, 1);
            return Result::Handled;
        case SDL_FINGERUP:
            // Lifting the first finger leaves the second one held as finger 1; the next finger to
            // land becomes the first.
            if (primaryTouch_ && e.tfinger.fingerId == primaryId_) {
                primaryTouch_ = false;
                return Result::None;
            }
            if (!secondTouch_ || e.tfinger.fingerId != secondId_) return Result::None;
            secondTouch_ = false;
            input.PointerUp({e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y}, 1);
            return Result::Handled;
        default:
            return Result::None;
    }
}

// The order of the tests decides what repeats: characters, Backspace and the arrows are matched
// before the repeat check and fire again while held, Enter, Tab and Space after it. Letters come
// out as capitals whatever Shift is: SDLK_c is 2 past SDLK_a and gives 'C'.
std::optional<Input::KeyPress> SdlInput::PlayKey(SDL_Keycode key, Uint16 modifiers, bool repeat) {
    using Key = Input::Key;
    if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;  // a shortcut
    // SDL names keys by what the layout prints on them, so 'a' is the key marked A on any layout.
    if (key >= SDLK_a && key <= SDLK_z)
        return Input::KeyPress{Key::Character, static_cast<char>('A' + (key - SDLK_a))};
    if (key >= SDLK_0 && key <= SDLK_9)
        return Input::KeyPress{Key::Character, static_cast<char>('0' + (key - SDLK_0))};
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return Input::KeyPress{Key::Character, static_cast<char>('1' + (key - SDLK_KP_1))};
    // SDL's keypad codes run from 1 to 9 with 0 after them, so 0 cannot join the range above.
    if (key == SDLK_KP_0) return Input::KeyPress{Key::Character, '0'};
    switch (key) {
        case SDLK_BACKSPACE:
            return Input::KeyPress{Key::Backspace};
        case SDLK_LEFT:
            return Input::KeyPress{Key::Left};
        case SDLK_RIGHT:
            return Input::KeyPress{Key::Right};
        case SDLK_UP:
            return Input::KeyPress{Key::Up};
        case SDLK_DOWN:
            return Input::KeyPress{Key::Down};
        default:
            break;
    }
    // Held down, the keys that confirm or switch act once.
    if (repeat) return std::nullopt;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Input::KeyPress{Key::Enter};
        case SDLK_TAB:
            return Input::KeyPress{Key::Tab};
        case SDLK_SPACE:
            return Input::KeyPress{Key::Space};
        default:
            return std::nullopt;
    }
}

}  // namespace qv
