// Named delayed and repeating calls.
#include "platform/TimedCalls.h"

#include <algorithm>

#include "platform/FrameTime.h"
#include "platform/WakeUp.h"

namespace qv {

// Schedules callbacks on the game clock in one unsorted list, which Run searches for the earliest
// due call. Cancelling only marks an entry, and Run erases marked ones after its loop, so
// callbacks can add or cancel calls meanwhile. Owners are compared by address and never
// dereferenced.
void TimedCalls::Invoke(const void* owner, std::string name, double delay,
                        std::function<void()> fn) {
    calls_.push_back({owner, std::move(name), time_.time() + delay, -1, std::move(fn), false});
}

void TimedCalls::InvokeRepeating(const void* owner, std::string name, double first, double interval,
                                 std::function<void()> fn) {
    // A negative interval would mean a one-time call, so it is raised to 0, which repeats once per
    // frame.
    calls_.push_back({owner, std::move(name), time_.time() + first, std::max(interval, 0.0),
                      std::move(fn), false});
}

void TimedCalls::Cancel(const void* owner, std::string_view name) {
    for (Call& c : calls_)
        if (c.owner == owner && c.name == name) c.cancelled = true;
}

void TimedCalls::CancelAll(const void* owner) {
    for (Call& c : calls_)
        if (c.owner == owner) c.cancelled = true;
}

bool TimedCalls::IsInvoking(const void* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner == owner && c.name == name;
    });
}

void TimedCalls::Run() {
    if (calls_.empty() || running_) return;
    running_ = true;
    const double now = time_.time();
    // Each pass runs the earliest due call; a call may add or cancel others while it runs.
    for (;;) {
        size_t best = calls_.size();
        for (size_t i = 0; i < calls_.size(); ++i) {
            const Call& c = calls_[i];
            if (c.cancelled || c.due > now) continue;
            // The strict comparison lets the call added first win when two are due at the same
            // moment.
            if (best == calls_.size() || c.due < calls_[best].due) best = i;
        }
        if (best == calls_.size()) break;
        // Copied because the callback may add calls and reallocate the list that holds the
        // original.
        std::function<void()> fn = calls_[best].fn;
        // The entry is settled before its callback runs, so a Cancel from inside it still takes
        // effect. With due 1.0 and interval 0.5, running at 1.2 gives 1.5; running at 3.0 gives a
        // moment just past 3.0, which ends this loop and fires again in the next frame.
        if (calls_[best].interval < 0) {
            calls_[best].cancelled = true;
        } else {
            // A repeating call that fell behind runs once and is rescheduled from now.
            calls_[best].due = std::max(calls_[best].due + calls_[best].interval, now + 1e-9);
            if (calls_[best].interval == 0) calls_[best].due = now + 1e-9;
        }
        fn();
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    running_ = false;
}

double TimedCalls::NextDue() const {
    double due = WakeUp::kNever;
    for (const Call& c : calls_)
        if (!c.cancelled) due = std::min(due, c.due);
    return due;
}

size_t TimedCalls::Count() const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

}  // namespace qv
