// FramePacer: when the desktop loop runs its next frame, on any clock (real seconds in the game,
// a virtual clock in tests). While the engine asks for frames (an animation runs) they follow each
// other at the display's rate; when it names a later moment (a timer, a routine's wait) the next
// frame comes then; otherwise the loop waits for something from outside (input, a window event, a
// network answer). Frames are never closer than one display interval, so a burst of mouse
// motion is one frame, not hundreds.
#pragma once

#include <algorithm>
#include <limits>

namespace qv {

class FramePacer {
  public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // A frame that came later than planned (a debugger, a dragged window, a suspended machine)
    // counts as planned plus this much, as a single slow frame.
    static constexpr double kLongestStall = 0.1;

    explicit FramePacer(double framesPerSecond) { SetRate(framesPerSecond); }

    void SetRate(double framesPerSecond) {
        interval_ = framesPerSecond > 0 ? 1.0 / framesPerSecond : 1.0 / 60;
    }
    double interval() const { return interval_; }

    // A frame starts at `now`: returns the time it covers (the game's frame time).
    double BeginFrame(double now) {
        double dt = started_ ? now - lastFrame_ : interval_;
        if (started_ && planned_ != kNever)
            dt = std::min(dt, planned_ - lastFrame_ + kLongestStall);
        started_ = true;
        lastFrame_ = now;
        planned_ = kNever;
        return std::max(dt, 0.0);
    }

    // The frame that started last is over; the engine wants the next one `wait` seconds after
    // `now` (0: as soon as the display allows; kNever: only when something arrives).
    void EndFrame(double now, double wait) {
        planned_ = wait == kNever ? kNever : std::max(now + wait, Earliest());
    }

    // Something arrived at `now`: the next frame comes as soon as the display allows.
    void Arrived(double now) { planned_ = std::min(planned_, std::max(now, Earliest())); }

    // When the next frame is due (kNever: not until something arrives).
    double deadline() const { return planned_; }
    bool Due(double now) const { return now >= planned_; }
    // How long the loop may sleep from `now` (0 when a frame is due).
    double SleepFrom(double now) const {
        return planned_ == kNever ? kNever : std::max(0.0, planned_ - now);
    }

  private:
    double Earliest() const { return started_ ? lastFrame_ + interval_ : 0; }

    double interval_ = 1.0 / 60;
    double lastFrame_ = 0;
    double planned_ = 0;  // the first frame is due at once
    bool started_ = false;
};

}  // namespace qv
