// WakeUp: when the engine next needs a frame. The desktop loop sleeps while nothing on screen can
// change; routines, timed calls, tweens and components say here when that ends: at once (the
// next display frame), once game time or real time reaches some moment, or never by themselves
// (only input, a window event or a network answer can change anything then).
#pragma once

#include <algorithm>
#include <limits>

#include "platform/FrameTime.h"

namespace qv {

struct WakeUp {
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    bool nextFrame = false;    // an animation or a frame wait: the next display frame
    double gameTime = kNever;  // FrameTime::time() at which something is due
    double realTime = kNever;  // FrameTime::realtimeSinceStartup() at which something is due

    void AtGameTime(double t) { gameTime = std::min(gameTime, t); }
    void AtRealTime(double t) { realTime = std::min(realTime, t); }
    void Merge(const WakeUp& other) {
        nextFrame = nextFrame || other.nextFrame;
        AtGameTime(other.gameTime);
        AtRealTime(other.realTime);
    }

    // Real seconds from the clock's present until the wake-up (0: the next frame; kNever: none).
    // Game time only advances while the time scale is above 0.
    double SecondsFromNow(const FrameTime& clock) const {
        if (nextFrame) return 0;
        double seconds = kNever;
        if (gameTime != kNever && clock.timeScale() > 0)
            seconds = std::max(0.0, (gameTime - clock.time()) / clock.timeScale());
        if (realTime != kNever)
            seconds = std::min(seconds, std::max(0.0, realTime - clock.realtimeSinceStartup()));
        return seconds;
    }
};

}  // namespace qv
