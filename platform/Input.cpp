// Per-frame pointer state and canvas letterboxing.
#include "platform/Input.h"

#include <algorithm>

namespace qv {

// Turns raw pointer events into state the game reads during a frame, and converts between screen
// pixels and the letterboxed canvas. Fingers stay sorted by id because GetPointer() looks for
// finger 0 at the front only. Finger 0 alone moves the pointer and sets the pressed and released
// flags, which last until EndFrame(); a quick tap can set both in one frame.
void Input::PointerDown(Vec2 screen, int finger) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == finger; });
    if (it == fingers_.end())
        fingers_.push_back({finger, screen});
    else
        it->position = screen;
    std::sort(fingers_.begin(), fingers_.end(),
              [](const Finger& a, const Finger& b) { return a.id < b.id; });
    if (finger == 0) {
        pointer_ = screen;
        down_ = true;
    }
}

void Input::PointerMove(Vec2 screen, int finger) {
    for (Finger& f : fingers_)
        if (f.id == finger) f.position = screen;
    if (finger == 0) pointer_ = screen;
}

void Input::PointerUp(Vec2 screen, int finger) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == finger; });
    if (finger == 0) {
        pointer_ = screen;
        up_ = true;
    }
}

void Input::SetScreenSize(Vec2 pixels) {
    // An empty size is ignored, since a zero scale would make ScreenToCanvas() divide by zero.
    if (pixels.x > 0 && pixels.y > 0) screen_ = pixels;
}

float Input::Scale() const {
    // The smaller ratio lets the whole canvas fit: a 1920 x 1080 screen gives 0.5625, a canvas
    // 607.5 pixels wide and side bars of 656.25.
    return std::min(screen_.x / kCanvasWidth, screen_.y / kCanvasHeight);
}

Vec2 Input::Offset() const {
    const float s = Scale();
    return {(screen_.x - kCanvasWidth * s) * 0.5f, (screen_.y - kCanvasHeight * s) * 0.5f};
}

Vec2 Input::ScreenToCanvas(Vec2 screen) const {
    const float s = Scale();
    const Vec2 o = Offset();
    // The canvas origin is its centre with y up, so its top left corner is (-540, 960).
    return {(screen.x - o.x) / s - kCanvasWidth * 0.5f,
            kCanvasHeight * 0.5f - (screen.y - o.y) / s};
}

Vec2 Input::CanvasToScreen(Vec2 canvas) const {
    const float s = Scale();
    const Vec2 o = Offset();
    return {(canvas.x + kCanvasWidth * 0.5f) * s + o.x,
            (kCanvasHeight * 0.5f - canvas.y) * s + o.y};
}

// Held fingers, the pointer position, typed text and application events outlive the frame.
void Input::EndFrame() {
    down_ = false;
    up_ = false;
    backDown_ = false;
    zoomSteps_ = 0;
    wheelSteps_ = 0;
    keys_.clear();
}

}  // namespace qv
