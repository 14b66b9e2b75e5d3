// The frame loop and the component registry.
#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"

namespace qv {
namespace {
// Set by the constructor and cleared as the destructor's last step; Get and Exists read it.
Engine* current = nullptr;
}

Engine::Engine(PlatformServices services)
    : services_(std::move(services)), random_(services_.seed) {
    assert(!current && "one Engine at a time");
    // Set before the roots go live, so code reached from SetLive can already call Get(). Both
    // roots start as empty nodes, which lets Find, HitTest and RunFrame dereference them without a
    // null check.
    current = this;
    sceneRoot_ = std::make_unique<Node>("(no scene)");
    persistentRoot_ = std::make_unique<Node>("(persistent)");
    sceneRoot_->SetLive(this);
    persistentRoot_->SetLive(this);
}

Engine::~Engine() {
    // The scene goes first, while the persistent root is still whole; passing null leaves an empty
    // live root behind.
    ReplaceSceneRoot(nullptr);
    // An empty node takes the persistent root's place during its teardown, so a component that
    // calls Find on its way out still meets two valid roots.
    std::unique_ptr<Node> persistent =
        std::exchange(persistentRoot_, std::make_unique<Node>("(persistent)"));
    persistent.reset();
    sceneRoot_.reset();
    persistentRoot_.reset();
    // Last, because components torn down above may still call Get().
    current = nullptr;
}

Engine& Engine::Get() {
    assert(current && "no Engine is running");
    return *current;
}

bool Engine::Exists() {
    return current != nullptr;
}

// For this and the accessors below the wiring must have supplied the service: the assert is
// compiled out under NDEBUG, and the pointer is then dereferenced unchecked. Renderer and extras
// may be null and are handed out as pointers instead.
Preferences& Engine::preferences() {
    assert(services_.preferences && "the app wiring gave the engine no preferences store");
    return *services_.preferences;
}
HttpClient& Engine::http() {
    assert(services_.http && "the app wiring gave the engine no HTTP client");
    return *services_.http;
}
AudioPlayer& Engine::audio() {
    assert(services_.audio && "the app wiring gave the engine no audio player");
    return *services_.audio;
}
SystemShell& Engine::shell() {
    assert(services_.shell && "the app wiring gave the engine no system shell");
    return *services_.shell;
}
DeviceInfo& Engine::device() {
    assert(services_.device && "the app wiring gave the engine no device info");
    return *services_.device;
}
Analytics& Engine::analytics() {
    assert(services_.analytics && "the app wiring gave the engine no analytics sink");
    return *services_.analytics;
}
const TextMeasurer& Engine::textMeasurer() {
    assert(services_.text && "the app wiring gave the engine no text measurer");
    return *services_.text;
}

Node* Engine::Find(std::string_view name) {
    if (Node* n = sceneRoot_->Find(name)) return n;
    return persistentRoot_->Find(name);
}

void Engine::RunFrame(double realDelta) {
    // The clock moves first, so the wake-up check below and everything later in the frame see the
    // new time.
    time_.BeginFrame(realDelta);
    // This frame serves the frame requests; a wake-up still ahead keeps waiting.
    requested_.nextFrame = false;
    // A wake-up asked for at 5.0 is dropped by a frame at 5.01 but kept by one at 4.9. Requests
    // made later in this frame come after this reset and so count for the next one.
    if (requested_.gameTime <= time_.time()) requested_.gameTime = WakeUp::kNever;
    for (const Input::AppEvent& e : input_.TakeAppEvents()) {
        if (e.kind == Input::AppEvent::Pause)
            SendApplicationPause(e.value);
        else
            SendApplicationFocus(e.value);
    }
    RoutePointer();
    // Answers are delivered before RunStarts, so a component enabled by an answer's callback
    // starts and gets its first Update in this same frame.
    if (services_.http) services_.http->Poll();
    RunStarts();
    RunUpdates();
    routines_.ResumeFrame();
    timedCalls_.Run();
    tweens_.Run();
    lastFrameDrew_ =
        services_.renderer && services_.renderer->Render(*sceneRoot_, *persistentRoot_);
    if (lastFrameDrew_) ++framesDrawn_;
    // Runs before the destroys, so these routines still find nodes that were queued for
    // destruction during the frame.
    routines_.ResumeEndOfFrame();
    DestroyQueued();
    scenes_.ApplyPending();
    RunStarts();  // a freshly loaded scene starts before its first frame
    input_.EndFrame();
}

namespace {
// Every active and enabled component under `node`, in tree order.
void CollectActive(const Node& node, std::vector<Component*>& out) {
    // An inactive node cuts off its whole subtree, whatever state its children are in.
    if (!node.activeSelf()) return;
    for (const auto& c : node.components())
        if (c->isActiveAndEnabled()) out.push_back(c.get());
    for (const auto& child : node.children())
        CollectActive(*child, out);
}
}  // namespace

void Engine::SendApplicationPause(bool paused) {
    // Stored before the broadcast, so a handler that asks applicationPaused() gets the new value.
    paused_ = paused;
    Broadcast(&Component::OnApplicationPause, paused);
}

void Engine::SendApplicationFocus(bool focused) {
    focused_ = focused;
    Broadcast(&Component::OnApplicationFocus, focused);
}

void Engine::SendApplicationQuit() {
    std::vector<Component*> listeners;
    CollectActive(*sceneRoot_, listeners);
    CollectActive(*persistentRoot_, listeners);
    for (Component* c : listeners)
        if (c->isActiveAndEnabled()) c->OnApplicationQuit();
}

void Engine::Broadcast(void (Component::*event)(bool), bool value) {
    // Collected first: a handler may change the tree (destroys are deferred to the frame's end).
    std::vector<Component*> listeners;
    CollectActive(*sceneRoot_, listeners);
    CollectActive(*persistentRoot_, listeners);
    // Checked again because an earlier handler in this loop may have disabled a later listener.
    for (Component* c : listeners)
        if (c->isActiveAndEnabled()) (c->*event)(value);
}

// Nothing is consumed here, so it can be asked repeatedly; requests are cleared only by RunFrame.
WakeUp Engine::NextWakeUp() const {
    WakeUp wake = requested_;
    wake.Merge(routines_.NextWakeUp());
    wake.AtGameTime(timedCalls_.NextDue());
    // A load held at 0.9 keeps the frames coming too: whatever lets it proceed watches it in
    // frames.
    if (tweens_.Count() > 0 || scenes_.loading() || !toStart_.empty() || lastFrameDrew_ ||
        quitRequested_)
        wake.nextFrame = true;
    return wake;
}

void Engine::ComponentEnabled(Component& c) {
    requested_.nextFrame = true;  // its first Update comes with the next frame
    updating_.push_back(&c);
    // A component enabled again after its Start goes back on the update list only, so Start runs
    // once in its life.
    if (!c.started_) toStart_.push_back(&c);
}

void Engine::ComponentDisabled(Component& c) {
    // Entries are nulled, not erased: RunUpdates or RunStarts may be walking these lists by index,
    // and an erase would shift the rest and make the loop skip one.
    std::replace(updating_.begin(), updating_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(toStart_.begin(), toStart_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::RunStarts() {
    // Start may enable further components; they start in the same pass.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        // Reached by index because Start may append to the vector and reallocate it, which would
        // invalidate iterators.
        Component* c = toStart_[i];
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a component that disables and re-enables itself inside Start is
        // not queued for a second one.
        c->started_ = true;
        c->Start();
    }
    // Also drops components that were skipped as inactive; started_ is still false, so
    // ComponentEnabled queues them again.
    toStart_.clear();
}

void Engine::RunUpdates() {
    // The count is fixed up front. If the first of three components enables a fourth, the loop
    // still runs three, and the fourth waits for RunStarts in a later pass.
    const size_t count = updating_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updating_[i];
        if (c && c->started_) c->Update();
    }
    // Compacting is left until the loop is over, when no index into the list is in use.
    std::erase(updating_, nullptr);
}

size_t Engine::activeComponentCount() const {
    // Null entries stay in the list until the next RunUpdates, so its size alone would count too
    // many.
    return static_cast<size_t>(std::count_if(updating_.begin(), updating_.end(),
                                             [](const Component* c) { return c != nullptr; }));
}

void Engine::QueueDestroy(Node& node) {
    // Only queued: the node remains in the tree until DestroyQueued runs near the end of the
    // frame.
    toDestroy_.push_back(&node);
}

void Engine::DestroyQueued() {
    // ~Node removes a node (and every queued descendant) from the queue as it goes.
    while (!toDestroy_.empty()) {
        // Taken off the queue before it is destroyed. The loop asks empty() each time because one
        // destroy can remove further entries.
        Node* n = toDestroy_.back();
        toDestroy_.pop_back();
        n->DestroyNow();
    }
}

void Engine::ReplaceSceneRoot(std::unique_ptr<Node> root) {
    // Both may point into the tree about to be destroyed, so they are dropped before the teardown.
    pressed_ = nullptr;
    scrolling_ = nullptr;
    // The old tree is torn down while a valid (empty) root is in place: its components may still
    // look things up in the scene as they go.
    std::unique_ptr<Node> old = std::exchange(sceneRoot_, std::make_unique<Node>("(loading)"));
    sceneRoot_->SetLive(this);
    old.reset();
    // Without a new root the empty "(loading)" node stays, so sceneRoot_ is never left null.
    if (root) {
        sceneRoot_ = std::move(root);
        // Made live only once it is in place, so code that runs as it goes live finds the new tree
        // through sceneRoot().
        sceneRoot_->SetLive(this);
    }
}

// ------------------------------------------------------------------------------ pointer routing

namespace {

bool Catches(const Node& n) {
    // A blocker is returned by the hit test and hides what lies beneath, but RoutePointer does not
    // treat it as pressed.
    return n.IsControl() || n.blocksPointer;
}

// Topmost node under `p` that catches the pointer, in reverse drawing order.
Node* HitTestTree(Node& n, Vec2 p) {
    if (!n.activeSelf()) return nullptr;
    // Only a scroll list clips. Children of other nodes are tested even when the point lies
    // outside their parent's rectangle.
    const bool clips = n.kind() == NodeKind::ScrollList;
    if (!clips || n.WorldRect().Contains(p)) {
        // Counts down safely with an unsigned index: three children are visited as 2, 1, 0, and an
        // empty list not at all.
        for (size_t i = n.children().size(); i-- > 0;)
            if (Node* hit = HitTestTree(*n.children()[i], p)) return hit;
    }
    if (Catches(n) && n.WorldRect().Contains(p)) return &n;
    return nullptr;
}

// The innermost active scroll list under `p`.
Node* ScrollListAt(Node& n, Vec2 p) {
    if (!n.activeSelf()) return nullptr;
    const bool inside = n.WorldRect().Contains(p);
    if (n.kind() == NodeKind::ScrollList && !inside) return nullptr;
    for (size_t i = n.children().size(); i-- > 0;)
        if (Node* found = ScrollListAt(*n.children()[i], p)) return found;
    // Reached only when no child list matched, which makes the result the innermost one.
    return n.kind() == NodeKind::ScrollList ? &n : nullptr;
}

void ScrollTo(Node& list, float offset) {
    // Content 1000 high in a list of 400 can scroll by 600; content of 300 would give -100, which
    // is raised to 0 so the list stays put.
    const float limit = std::max(0.0f, list.scroll.contentHeight - list.size.y);
    list.scroll.offset = std::clamp(offset, 0.0f, limit);
}

void SlideTo(Node& slider, Vec2 p) {
    const Rect r = slider.WorldRect();
    // A slider without width would divide by zero below.
    if (r.size.x <= 0) return;
    // The fraction from the left edge, held within the track: centre 100, width 200 and pointer
    // 150 give 150 / 200 = 0.75, which is 7.5 on a range of 0 to 10.
    const float t = std::clamp((p.x - (r.center.x - r.size.x / 2)) / r.size.x, 0.0f, 1.0f);
    slider.control.value =
        slider.control.minValue + t * (slider.control.maxValue - slider.control.minValue);
    if (slider.control.onSlide) slider.control.onSlide(slider.control.value);
}

}  // namespace

Node* Engine::HitTest(Vec2 canvasPoint) {
    // The persistent root is asked first, so a control or blocker there takes the pointer from the
    // scene beneath it.
    if (Node* hit = HitTestTree(*persistentRoot_, canvasPoint)) return hit;
    return HitTestTree(*sceneRoot_, canvasPoint);
}

void Engine::RouteScroll() {
    const Vec2 p = input_.pointerCanvas();
    if (input_.wheelSteps() != 0) {
        Node* list = ScrollListAt(*sceneRoot_, p);
        // One step moves the list by 90 canvas units: at offset 200, a step of +1 leads to 110.
        // ScrollTo clamps the result at both ends.
        if (list) ScrollTo(*list, list->scroll.offset - input_.wheelSteps() * 90.0f);
    }
    if (input_.GetPointerDown()) {
        scrolling_ = ScrollListAt(*sceneRoot_, p);
        dragging_ = false;
        if (scrolling_) {
            scrollStartY_ = p.y;
            scrollStartOffset_ = scrolling_->scroll.offset;
        }
    }
    if (!scrolling_) return;
    if (input_.GetPointer()) {
        constexpr float kDragThreshold = 24;  // canvas units before a press becomes a scroll
        const float dy = p.y - scrollStartY_;
        // Once set, dragging_ holds until the next press, so moving back within the threshold
        // keeps scrolling.
        if (!dragging_ && std::fabs(dy) > kDragThreshold) {
            dragging_ = true;
            if (pressed_ && !pressedLeft_) {  // the press turns into a scroll
                // With this set, RoutePointer does not call Press() when the pointer is released.
                pressedLeft_ = true;
                if (pressed_->control.onPointerExit) pressed_->control.onPointerExit();
            }
        }
        // Measured from where the press began, not added up frame by frame, so clamping leaves no
        // drift. A press at y 300 with offset 50 gives 90 at y 340 and 60 back at y 310.
        if (dragging_) ScrollTo(*scrolling_, scrollStartOffset_ + dy);
    }
    if (input_.GetPointerUp()) scrolling_ = nullptr;
}

void Engine::RoutePointer() {
    // Goes first, so a press that turns into a scroll in this frame is already marked as left when
    // the release is handled below.
    RouteScroll();
    const Vec2 p = input_.pointerCanvas();
    if (input_.GetPointerDown() && input_.touchCount() <= 1) {
        Node* hit = HitTest(p);
        pressed_ = (hit && hit->IsControl()) ? hit : nullptr;
        pressedLeft_ = false;
        if (pressed_) {
            if (pressed_->control.onPointerDown) pressed_->control.onPointerDown();
            // pressed_ is tested again because the callback just run may have led to its being
            // cleared.
            if (pressed_ && pressed_->kind() == NodeKind::Slider && pressed_->control.interactable)
                SlideTo(*pressed_, p);
        }
    }
    if (!pressed_) return;
    if (input_.touchCount() > 1 && !pressedLeft_) {  // a second finger cancels the press
        pressedLeft_ = true;
        if (pressed_->control.onPointerExit) pressed_->control.onPointerExit();
    }
    if (!pressed_) return;
    if (input_.GetPointer() && !pressedLeft_) {
        // A slider keeps following the pointer outside its rectangle. Other controls, and a slider
        // that is not interactable, lose the press there, and moving back in does not restore it.
        if (pressed_->kind() == NodeKind::Slider && pressed_->control.interactable) {
            SlideTo(*pressed_, p);
        } else if (!pressed_->WorldRect().Contains(p)) {
            pressedLeft_ = true;
            if (pressed_->control.onPointerExit) pressed_->control.onPointerExit();
        }
    }
    if (pressed_ && input_.GetPointerUp()) {
        Node* node = pressed_;
        // Cleared before the callbacks, so they run with no press in progress; the local pointer
        // serves the rest.
        pressed_ = nullptr;
        if (node->control.onPointerUp) node->control.onPointerUp();
        // onPointerUp also fires for a press that was cancelled, but Press() needs one that never
        // left and is released over the control. Sliders have already acted while being dragged.
        if (!pressedLeft_ && node->kind() != NodeKind::Slider && node->WorldRect().Contains(p))
            node->Press();
    }
}

}  // namespace qv
