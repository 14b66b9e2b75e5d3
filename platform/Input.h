// Pointer and back-key input for one frame, and the screen-to-canvas conversion.
//
// The platform feeds raw events between frames (desktop: SDL events; headless: the scenario
// script); game code reads the per-frame state the way a touch screen reports it: pressed this
// frame, held, released this frame, position, number of touches, back key went down this frame.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace qv {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

class Input {
  public:
    // --- fed by the platform (screen pixels, y down)
    void PointerDown(Vec2 screen, int finger = 0);
    void PointerMove(Vec2 screen, int finger = 0);
    void PointerUp(Vec2 screen, int finger = 0);
    void BackKey() { backDown_ = true; }
    void Zoom(float steps) { zoomSteps_ += steps; }    // ctrl + wheel; positive zooms in
    void Wheel(float steps) { wheelSteps_ += steps; }  // wheel; positive scrolls content down
    void SetScreenSize(Vec2 pixels);
    // The app went to the background or came back (minimised, restored), and lost or regained
    // the input focus. Queued in order; the engine hands them to the game at the next frame.
    void ApplicationPause(bool paused) { appEvents_.push_back({AppEvent::Pause, paused}); }
    void ApplicationFocus(bool focused) { appEvents_.push_back({AppEvent::Focus, focused}); }

    // --- read by the game during a frame
    bool GetPointerDown() const { return down_; }  // the first finger went down this frame
    bool GetPointer() const { return !fingers_.empty() && fingers_.front().id == 0; }
    bool GetPointerUp() const { return up_; }  // the first finger was released this frame
    Vec2 pointerScreen() const { return pointer_; }
    Vec2 pointerCanvas() const { return ScreenToCanvas(pointer_); }
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    Vec2 TouchScreen(int index) const { return fingers_.at(static_cast<size_t>(index)).position; }
    bool backKeyDown() const { return backDown_; }
    float zoomSteps() const { return zoomSteps_; }
    float wheelSteps() const { return wheelSteps_; }

    // --- geometry: the 9:16 canvas is letterboxed into the screen
    Vec2 screenSize() const { return screen_; }
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // Clears the per-frame flags; the engine calls it when a frame ends.
    void EndFrame();

    // Application events not yet handed to the game, oldest first (the engine takes them).
    struct AppEvent {
        enum Kind { Pause, Focus } kind;
        bool value;  // Pause: paused; Focus: focused
    };
    bool hasAppEvents() const { return !appEvents_.empty(); }
    std::vector<AppEvent> TakeAppEvents() { return std::exchange(appEvents_, {}); }

    // --- text typed on a keyboard (desktop), for the focused text field. The field takes what
    // arrived since it last looked; nothing else reads it.
    void TextEntered(std::string_view utf8) {
        if (typed_.size() + utf8.size() <= kMaxTypedBytes) typed_ += utf8;
    }
    void TextBackspace() { ++backspaces_; }
    void TextSubmit() { submitted_ = true; }
    std::string TakeTypedText() { return std::exchange(typed_, {}); }
    int TakeBackspaces() { return std::exchange(backspaces_, 0); }
    bool TakeTextSubmit() { return std::exchange(submitted_, false); }

    // --- keys of a physical keyboard pressed this frame (desktop), for play on the board: a
    // letter or a digit, and the keys that erase, confirm, move and switch. Unlike typed text
    // they last one frame, like the back key.
    enum class Key { Character, Backspace, Enter, Left, Right, Up, Down, Tab, Space };
    struct KeyPress {
        Key key = Key::Character;
        char character = 0;  // Key::Character: 'A'..'Z' or '0'..'9'
        bool operator==(const KeyPress&) const = default;
    };
    void KeyDown(KeyPress press) {
        if (keys_.size() < kMaxKeysPerFrame) keys_.push_back(press);
    }
    const std::vector<KeyPress>& keysDown() const { return keys_; }

  private:
    struct Finger {
        int id;
        Vec2 position;
    };
    float Scale() const;
    Vec2 Offset() const;

    std::vector<Finger> fingers_;
    Vec2 pointer_;
    Vec2 screen_{kCanvasWidth, kCanvasHeight};
    bool down_ = false;
    bool up_ = false;
    bool backDown_ = false;
    float zoomSteps_ = 0;
    float wheelSteps_ = 0;
    static constexpr size_t kMaxTypedBytes = 256;  // what nobody took is not kept beyond this
    std::string typed_;
    int backspaces_ = 0;
    bool submitted_ = false;
    static constexpr size_t kMaxKeysPerFrame = 32;
    std::vector<KeyPress> keys_;
    std::vector<AppEvent> appEvents_;
};

}  // namespace qv
