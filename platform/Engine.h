// The application object: owns the frame loop, the clock, routines, timed calls, tweens, input,
// the scene manager, the scene tree and the persistent root (process-wide single instances), and
// holds the platform services the app wiring handed it. One Engine exists at a time.
//
// One frame (RunFrame):
//   1. clock advances; application events (pause, focus) reach every active component; pointer
//      input is routed to controls; the HTTP client delivers answers
//   2. Start for newly enabled components, then Update for every active component
//   3. routines resume, timed calls run, tweens advance
//   4. the renderer draws the tree (what changed since its last frame, if anything)
//   5. end-of-frame routines resume; deferred destroys happen; a pending scene load is applied
//
// Between frames the engine says when it next needs one (NextWakeUp): the desktop loop sleeps
// until then, or until input, a window event or a network answer arrives. Headless runs step
// frames on their virtual clock and never ask.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/FrameTime.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/TimedCalls.h"
#include "platform/Tweens.h"
#include "platform/WakeUp.h"

namespace qv {

class AudioPlayer;
class HttpClient;
class Preferences;
class SystemShell;
class DeviceInfo;
class Analytics;
class TextMeasurer;
class PlatformExtras;

// Draws the tree once per frame (desktop window, offscreen PNG); headless runs need none.
class Renderer {
  public:
    virtual ~Renderer() = default;
    // Brings the output up to date with the tree; false when nothing on it changed (nothing was
    // drawn, and the window need not be presented).
    virtual bool Render(const Node& sceneRoot, const Node& persistentRoot) = 0;
};

// What the app wiring hands the engine. Every pointer must outlive the engine.
struct PlatformServices {
    Preferences* preferences = nullptr;
    HttpClient* http = nullptr;
    AudioPlayer* audio = nullptr;
    SystemShell* shell = nullptr;
    DeviceInfo* device = nullptr;
    Analytics* analytics = nullptr;
    TextMeasurer* text = nullptr;
    Renderer* renderer = nullptr;      // may be null
    PlatformExtras* extras = nullptr;  // SDK stand-ins (social, push, store, ads); may be null
    std::filesystem::path contentDir;  // shipped content (puzzles, sounds, questions)
    std::filesystem::path dataDir;     // the persistent data folder
    std::uint64_t seed = 0;
};

class Engine {
  public:
    explicit Engine(PlatformServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Game code reaches the platform through it.
    static Engine& Get();
    static bool Exists();

    // Runs one frame that took `realDelta` seconds.
    void RunFrame(double realDelta);

    FrameTime& time() { return time_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TimedCalls& timedCalls() { return timedCalls_; }
    Tweens& tweens() { return tweens_; }
    Random& random() { return random_; }

    Node& sceneRoot() { return *sceneRoot_; }
    Node& persistentRoot() { return *persistentRoot_; }
    // First node of that name in the scene, then in the persistent root.
    Node* Find(std::string_view name);
    // The topmost node at a canvas point that catches the pointer (a control or a blocker).
    Node* HitTest(Vec2 canvasPoint);

    Preferences& preferences();
    HttpClient& http();
    AudioPlayer& audio();
    SystemShell& shell();
    DeviceInfo& device();
    Analytics& analytics();
    const TextMeasurer& textMeasurer();
    PlatformExtras* extras() { return services_.extras; }
    Renderer* renderer() { return services_.renderer; }
    void SetRenderer(Renderer* renderer) { services_.renderer = renderer; }
    const std::filesystem::path& contentDir() const { return services_.contentDir; }
    const std::filesystem::path& dataDir() const { return services_.dataDir; }

    // Tells every active component of the scene and the persistent root that the app was paused
    // or resumed, or lost or regained the focus (the platform queues these on Input; RunFrame
    // sends them).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    // Tells every active component that the app is about to quit (the app wiring, once).
    void SendApplicationQuit();
    // The app's state as the last of those events left it: it starts focused and not paused.
    bool applicationFocused() const { return focused_; }
    bool applicationPaused() const { return paused_; }

    // Application.Quit: the loop ends after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Number of components currently receiving Update (diagnostics and tests).
    size_t activeComponentCount() const;

    // --- frames on change
    // When the next frame is needed: at once while tweens run, a routine waits for a frame, a
    // scene loads, a component has just been enabled, or the last frame changed the screen (the
    // per-frame code that reacts to a change runs before the loop sleeps); otherwise when the
    // earliest routine, timed call or asked-for wake-up is due.
    WakeUp NextWakeUp() const;
    double SecondsUntilNextFrame() const { return NextWakeUp().SecondsFromNow(time_); }
    // For per-frame code that changes the screen by itself (a clock, an animation of its own):
    // the next frame follows at the display's rate / no later than `gameSeconds` from now. A
    // request holds until its frame has run; per-frame code asks again each frame.
    void WakeNextFrame() { requested_.nextFrame = true; }
    void WakeAfter(double gameSeconds) { requested_.AtGameTime(time_.time() + gameSeconds); }
    // Whether the renderer drew anything in the last frame, and how many frames it drew so far.
    bool lastFrameDrew() const { return lastFrameDrew_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }

  private:
    friend class Component;
    friend class Node;
    friend class SceneManager;

    void ComponentEnabled(Component& c);
    void ComponentDisabled(Component& c);
    void QueueDestroy(Node& node);
    void ReplaceSceneRoot(std::unique_ptr<Node> root);
    void RunStarts();
    void RunUpdates();
    void DestroyQueued();
    void RoutePointer();
    void RouteScroll();
    void Broadcast(void (Component::*event)(bool), bool value);

    PlatformServices services_;
    FrameTime time_;
    Input input_;
    RoutineScheduler routines_{time_};
    TimedCalls timedCalls_{time_};
    Tweens tweens_{time_};
    Random random_;
    SceneManager scenes_{*this};
    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> persistentRoot_;
    std::vector<Component*> updating_;  // null entries are compacted once per frame
    std::vector<Component*> toStart_;
    std::vector<Node*> toDestroy_;
    Node* pressed_ = nullptr;  // the control the pointer went down on
    bool pressedLeft_ = false;
    Node* scrolling_ = nullptr;  // the scroll list the pointer went down in
    bool dragging_ = false;      // the pointer moved far enough to scroll it
    float scrollStartY_ = 0;
    float scrollStartOffset_ = 0;
    bool quitRequested_ = false;
    WakeUp requested_;  // what components asked for (WakeNextFrame, WakeAfter)
    bool lastFrameDrew_ = false;
    std::int64_t framesDrawn_ = 0;
    bool focused_ = true;
    bool paused_ = false;
};

}  // namespace qv
