// Frame clock: frame time, the game time scale, and real time since start.
#pragma once

#include <cstdint>

namespace qv {

class FrameTime {
  public:
    // Starts a frame that took `realDelta` seconds of real time (the virtual clock in headless
    // runs).
    void BeginFrame(double realDelta) {
        unscaledDeltaTime_ = realDelta;
        deltaTime_ = realDelta * timeScale_;
        time_ += deltaTime_;
        unscaledTime_ += realDelta;
        ++frameCount_;
    }

    double deltaTime() const { return deltaTime_; }  // this frame, scaled
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }  // game time since start, scaled
    double realtimeSinceStartup() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    // 0 pauses game time: scaled waits, timed calls and tweens stop; real time goes on.
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Frames per second the desktop loop aims for; -1 means the platform's default.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace qv
