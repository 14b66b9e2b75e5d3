// Component: behaviour attached to a Node, with the lifecycle the game is written against.
//
// Lifecycle (all on the main thread):
//   Awake      once, when the component first becomes part of the live tree
//   OnEnable   whenever it becomes active and enabled (node active in the hierarchy)
//   Start      once, before its first Update
//   Update     once per frame while active and enabled (frames run when something asks for
//              them: input, an answer, a timer, a routine, a tween, a change on screen; per-frame
//              code that changes the screen or measures time by itself asks with WakeNextFrame
//              or WakeAfter)
//   OnDisable  whenever it stops being active and enabled; its routines stop
//   OnDestroy  once, when its node is destroyed (or its scene unloaded); its timed calls stop
//
// Application events, delivered at the start of a frame to every active component:
//   OnApplicationPause(true/false)   the app went to the background (minimised) / came back
//   OnApplicationFocus(false/true)   the app lost / regained the input focus
//   OnApplicationQuit()              the app is about to quit (sent by the app wiring)
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Routine.h"

namespace qv {

class Engine;
class Node;

class Component {
  public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines owned by this component (stopped when it is disabled or destroyed).
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Named timed calls owned by this component (stopped when it is destroyed).
    void Invoke(std::string name, double delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, double first, double interval, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Per-frame code that changes the screen or measures time by itself asks for its frames: the
    // next one (an animation, a countdown, a time-out: in each Update while it runs), or one no
    // later than `seconds` of game time from now (a clock's next second). See Engine::WakeAfter.
    void WakeNextFrame();
    void WakeAfter(double seconds);

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  public:
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Node;
    friend class Engine;

    void RefreshActivity();  // calls OnEnable/OnDisable when the effective state changed
    void Destroyed();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
};

}  // namespace qv
