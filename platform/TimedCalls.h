// Named delayed and repeating calls on game time, cancellable by name; stopped with their owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class FrameTime;

class TimedCalls {
  public:
    explicit TimedCalls(const FrameTime& time) : time_(time) {}

    // Calls `fn` once, `delay` seconds of game time from now.
    void Invoke(const void* owner, std::string name, double delay, std::function<void()> fn);
    // Calls `fn` after `first` seconds and then every `interval` seconds.
    void InvokeRepeating(const void* owner, std::string name, double first, double interval,
                         std::function<void()> fn);
    void Cancel(const void* owner, std::string_view name);  // every pending call of that name
    void CancelAll(const void* owner);
    bool IsInvoking(const void* owner, std::string_view name) const;

    // Runs the calls that are due, earliest first (once per frame).
    void Run();
    size_t Count() const;
    // Game time of the earliest pending call (WakeUp::kNever when none).
    double NextDue() const;

  private:
    struct Call {
        const void* owner;
        std::string name;
        double due;
        double interval;  // < 0: once
        std::function<void()> fn;
        bool cancelled;
    };
    const FrameTime& time_;
    std::vector<Call> calls_;
    bool running_ = false;
};

}  // namespace qv
