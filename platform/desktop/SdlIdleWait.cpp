// Sleeping in SDL's event wait, woken by input, window events and the network.
#include "platform/desktop/SdlIdleWait.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Http.h"

namespace qv {
namespace {

constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
constexpr double kLongestWait = 3600;  // SDL waits in whole milliseconds of an int

// Whole milliseconds, rounded up: waking a little late keeps a frame from coming before its time.
int Milliseconds(double seconds) {
    return static_cast<int>(std::ceil(std::clamp(seconds, 0.0, kLongestWait) * 1000.0));
}

}  // namespace

SdlIdleWait::SdlIdleWait(HttpClient& http) : http_(http) {
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != kNoEvent) helper_ = std::thread([this] { Watch(); });
}

SdlIdleWait::~SdlIdleWait() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (helper_.joinable()) helper_.join();
}

bool SdlIdleWait::Sleep(double seconds) {
    if (seconds <= 0) return false;
    const bool network = wakeEvent_ != kNoEvent && http_.InFlight() > 0;
    if (network) {
        std::lock_guard lock(mutex_);
        watching_ = true;
        watchSeconds_ = seconds;
    }
    if (network) changed_.notify_all();
    const bool woken = SDL_WaitEventTimeout(nullptr, Milliseconds(seconds)) == 1;
    if (network) {
        // Take the client back: end the helper's wait and let it let go.
        http_.Wake();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !watching_; });
    }
    if (wakeEvent_ != kNoEvent) SDL_FlushEvent(wakeEvent_);
    return woken;
}

void SdlIdleWait::Watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || watching_; });
        if (quit_) return;
        const double seconds = watchSeconds_;
        lock.unlock();
        http_.Wait(seconds);
        SDL_Event wake{};
        wake.type = wakeEvent_;
        SDL_PushEvent(&wake);  // ends the loop's wait, if it still waits
        lock.lock();
        watching_ = false;
        changed_.notify_all();
    }
}

}  // namespace qv
