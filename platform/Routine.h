// Routines: timed steps written as C++20 coroutines.
//
//     Routine Fade() {
//         co_await WaitForSeconds(0.25);   // game time: does not advance while the time scale is 0
//         co_await NextFrame();
//         co_await EndOfFrame();           // after this frame has been rendered
//         co_await WaitUntil([this] { return ready; });
//     }
//
// A routine is started by its owning Component (Component::StartCoroutine), runs synchronously up
// to its first wait, and is destroyed when it finishes, when it is stopped, or when its owner is
// disabled or destroyed. Everything runs on the main thread.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/WakeUp.h"

namespace qv {

class FrameTime;
class RoutineScheduler;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { Ready, NextFrame, EndOfFrame, GameTime, RealTime, Condition };
    Kind kind = Kind::Ready;
    double until = 0;             // GameTime / RealTime: resume once the clock reaches this
    std::int64_t afterFrame = 0;  // NextFrame / EndOfFrame: not before a later frame than this
    std::function<bool()> condition;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        RoutineScheduler* scheduler = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame to the scheduler, which owns it from then on.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Awaitables. Each records what the routine waits for; the scheduler resumes it.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    // The predicate is checked in every frame that runs; the desktop loop does not wake for it by
    // itself, so it must watch what frames change (an answer's callback, another routine), not
    // the clock (wait for seconds for that).
    // The predicate must be trivially destructible (capture pointers and references, not
    // strings or shared pointers): g++ 12 destroys a temporary with a destructor in a co_await
    // expression twice.
    template <class Predicate>
    requires std::is_trivially_destructible_v<Predicate> && std::is_invocable_r_v<bool, Predicate&>
    explicit WaitUntil(Predicate predicate) : condition(std::move(predicate)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

// Owns every running routine and resumes them at the right point of each frame.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const FrameTime& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` up to its first wait and keeps it if it has not finished. `owner` is any
    // address that identifies who stops it (a Component); returns 0 if it finished at once.
    RoutineId Start(const void* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const void* owner);

    // Frame phases: after the per-frame updates, and after rendering.
    void ResumeFrame();
    void ResumeEndOfFrame();

    size_t Count() const;
    const FrameTime& time() const { return time_; }

    // When the earliest waiting routine is due. A condition wait asks for no frame of its own:
    // what it tests changes only in frames, and it is checked in every frame that runs.
    WakeUp NextWakeUp() const;

  private:
    struct Entry {
        Routine::Handle handle;
        const void* owner;
        RoutineId id;
        bool stopped;
    };
    bool IsDue(const RoutineWait& wait) const;
    void Resume(size_t index);
    void Sweep();

    const FrameTime& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0;
};

}  // namespace qv
