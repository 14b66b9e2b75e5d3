// Component lifecycle and the routines and timed calls a component owns.
#include "platform/Component.h"

#include <cassert>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace qv {

// Turns changes of the enabled flag and of the node's activity into lifecycle callbacks.
// SetEnabled ends in RefreshActivity, which compares the wanted state with `live_` and delivers
// the matching callback once per change; Destroyed runs the closing half of that sequence a last
// time. Routines and timed calls are kept by the engine under this component as owner, so stopping
// them needs no list here.
Component::~Component() = default;

Engine& Component::engine() const {
    assert(node_ && node_->engine() && "component used outside the live tree");
    return *node_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshActivity();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->live() && node_->activeInHierarchy();
}

void Component::RefreshActivity() {
    if (destroyed_ || !node_ || !node_->live()) return;
    // Awake waits for an active node but not for the enabled flag, so a disabled component still
    // gets it.
    if (!awoken_ && node_->activeInHierarchy()) {
        awoken_ = true;
        Awake();
    }
    // Read after Awake, which may itself disable the component; OnEnable is then skipped.
    const bool should = isActiveAndEnabled();
    if (should && !live_) {
        live_ = true;
        node_->engine()->ComponentEnabled(*this);
        OnEnable();
    } else if (!should && live_) {
        live_ = false;
        node_->engine()->ComponentDisabled(*this);
        node_->engine()->routines().StopAll(this);
        OnDisable();
    }
}

void Component::Destroyed() {
    if (destroyed_) return;
    Engine* e = node_ ? node_->engine() : nullptr;
    if (e && live_) {
        live_ = false;
        e->ComponentDisabled(*this);
        e->routines().StopAll(this);
        OnDisable();
    }
    destroyed_ = true;
    if (e) {
        if (awoken_) OnDestroy();
        // Repeated because OnDisable can still start a routine: `destroyed_` is not yet set while
        // it runs. Timed calls, unlike routines, outlast a disable and end here.
        e->routines().StopAll(this);
        e->timedCalls().CancelAll(this);
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) return 0;  // an inactive component cannot run routines
    return engine().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    if (node_ && node_->engine()) engine().routines().Stop(id);
}

void Component::StopAllCoroutines() {
    if (node_ && node_->engine()) engine().routines().StopAll(this);
}

// Needs a node in the live tree but not an active one; the cancelling calls below do nothing
// outside the tree.
void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
    engine().timedCalls().Invoke(this, std::move(name), delay, std::move(fn));
}

void Component::InvokeRepeating(std::string name, double first, double interval,
                                std::function<void()> fn) {
    engine().timedCalls().InvokeRepeating(this, std::move(name), first, interval, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    if (node_ && node_->engine()) engine().timedCalls().Cancel(this, name);
}

void Component::CancelInvoke() {
    if (node_ && node_->engine()) engine().timedCalls().CancelAll(this);
}

void Component::WakeNextFrame() {
    engine().WakeNextFrame();
}

void Component::WakeAfter(double seconds) {
    engine().WakeAfter(seconds);
}

bool Component::IsInvoking(std::string_view name) const {
    return node_ && node_->engine() && engine().timedCalls().IsInvoking(this, name);
}

}  // namespace qv
