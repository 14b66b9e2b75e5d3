// Routine scheduler: starts, resumes and stops coroutine frames on the main thread.
#include "platform/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/FrameTime.h"
#include "platform/Log.h"

namespace qv {

// Runs coroutines cooperatively: awaiting one of the wait types writes a RoutineWait into the
// coroutine's promise, and the scheduler later checks it against the frame clock to decide whether
// to resume. Start runs a routine up to its first wait, ResumeFrame serves the other kinds of
// wait, and ResumeEndOfFrame serves the end-of-frame ones. Finishing or stopping only marks an
// entry; Sweep destroys marked frames once depth_ shows that no routine is running. An exception
// that escapes a routine ends the process.
void Routine::promise_type::unhandled_exception() noexcept {
    Log("routine: unhandled exception; routines must not throw");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, self-assignment would destroy the frame and keep a handle to it.
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Clearing the source leaves one owner, so the frame is not destroyed twice.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {

RoutineWait& WaitOf(Routine::Handle h) {
    return h.promise().wait;
}
// Needs the scheduler pointer that Start stores in the promise, so these waits work only in a
// started routine.
const FrameTime& TimeOf(Routine::Handle h) {
    return h.promise().scheduler->time();
}

}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    const FrameTime& t = TimeOf(h);
    // The deadline is fixed at the await: game time 5.0 plus 2 seconds gives 7.0. The frame number
    // keeps even a wait of 0 seconds from ending in the same frame.
    WaitOf(h) = {RoutineWait::Kind::GameTime, t.time() + seconds, t.frameCount(), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    const FrameTime& t = TimeOf(h);
    WaitOf(h) = {
        RoutineWait::Kind::RealTime, t.realtimeSinceStartup() + seconds, t.frameCount(), {}};
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    WaitOf(h) = {RoutineWait::Kind::NextFrame, 0, TimeOf(h).frameCount(), {}};
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    WaitOf(h) = {RoutineWait::Kind::EndOfFrame, 0, TimeOf(h).frameCount(), {}};
}

void WaitUntil::await_suspend(Routine::Handle h) {
    // The condition moves into the promise and is first tested on a later frame, not at the await
    // itself.
    WaitOf(h) = {RoutineWait::Kind::Condition, 0, TimeOf(h).frameCount(), std::move(condition)};
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        e.handle.destroy();
}

RoutineId RoutineScheduler::Start(const void* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    // Must precede Resume, because the first await already reads the clock through this pointer.
    handle.promise().scheduler = this;
    const RoutineId id = nextId_++;
    entries_.push_back({handle, owner, id, false});
    Resume(entries_.size() - 1);
    // A routine that ends without staying suspended has no id worth keeping, so the caller gets 0,
    // as for an empty routine.
    if (handle.done()) {
        Sweep();
        return 0;
    }
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id) e.stopped = true;
    // When a routine stops itself or another, this call returns at once and the marked frame goes
    // in a later Sweep.
    Sweep();
}

void RoutineScheduler::StopAll(const void* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.stopped = true;
    Sweep();
}

bool RoutineScheduler::IsDue(const RoutineWait& wait) const {
    const std::int64_t frame = time_.frameCount();
    // End-of-frame waits are resumed by ResumeEndOfFrame only.
    if (wait.kind == RoutineWait::Kind::EndOfFrame) return false;
    if (wait.kind == RoutineWait::Kind::Ready) return true;
    if (frame <= wait.afterFrame) return false;  // every wait lasts at least until the next frame
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameTime:
            return time_.time() >= wait.until;
        case RoutineWait::Kind::RealTime:
            return time_.realtimeSinceStartup() >= wait.until;
        case RoutineWait::Kind::Condition:
            return wait.condition && wait.condition();
        default:
            return false;
    }
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle handle = entries_[index].handle;
    // Reset before resuming, since the routine stores its next wait while it runs and a later
    // reset would wipe it.
    handle.promise().wait = {};
    // A counter rather than a flag, because a running routine may call Start, which resumes
    // another one inside it.
    ++depth_;
    handle.resume();
    --depth_;
    // `entries_` may have grown while the routine ran; find the entry again by handle.
    if (handle.done()) {
        for (Entry& e : entries_)
            if (e.handle == handle) e.stopped = true;
    }
}

void RoutineScheduler::ResumeFrame() {
    // The count is fixed up front: routines started during the loop have had their first run in
    // Start and wait for the next pass. Indexing survives a reallocation of entries_.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        if (IsDue(entries_[i].handle.promise().wait)) Resume(i);
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::int64_t frame = time_.frameCount();
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        const RoutineWait& wait = entries_[i].handle.promise().wait;
        // Unlike the other kinds, this wait may end in the frame it was taken in; only one moved
        // to a later frame is skipped.
        if (wait.kind != RoutineWait::Kind::EndOfFrame || wait.afterFrame > frame) continue;
        Resume(i);
        // A second end-of-frame wait taken during this phase resumes at the next frame's end.
        RoutineWait& again = entries_[i].handle.promise().wait;
        // Taken again at the end of frame 10, the wait moves to 11, so a repeated call in frame 10
        // skips it.
        if (!entries_[i].stopped && again.kind == RoutineWait::Kind::EndOfFrame)
            again.afterFrame = frame + 1;
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0) return;  // never destroy a frame while some routine is running
    // The stable partition keeps the surviving routines in start order, which is also the order
    // they are resumed in.
    auto dead = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.stopped; });
    std::vector<Entry> doomed(std::make_move_iterator(dead),
                              std::make_move_iterator(entries_.end()));
    entries_.erase(dead, entries_.end());
    // Destroying a frame runs destructors of its locals; do it after the list is consistent.
    for (Entry& e : doomed)
        e.handle.destroy();
}

WakeUp RoutineScheduler::NextWakeUp() const {
    WakeUp wake;
    for (const Entry& e : entries_) {
        if (e.stopped) continue;
        const RoutineWait& wait = e.handle.promise().wait;
        switch (wait.kind) {
            case RoutineWait::Kind::Ready:
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::EndOfFrame:
                wake.nextFrame = true;
                break;
            case RoutineWait::Kind::GameTime:
                wake.AtGameTime(wait.until);
                break;
            case RoutineWait::Kind::RealTime:
                wake.AtRealTime(wait.until);
                break;
            // A condition has no known time, so it adds nothing here; a caller that sleeps on this
            // result has to consider such waits itself.
            case RoutineWait::Kind::Condition:
                break;
        }
    }
    return wake;
}

// Leaves out entries that are marked but not yet swept, so the count is right even when asked from
// inside a routine.
size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace qv
