// The retained UI tree. Game code builds and changes nodes; renderers (desktop) and dumpers
// (headless) only read them. A node has a name, an active flag, a local position, size and scale,
// one kind (panel/image, label, button, toggle, slider, scroll list, line) and the data that kind
// shows. Components attached to a node carry behaviour.
//
// Coordinates: canvas units (the canvas is 1080 x 1920, portrait), y up; a node's local position
// is the offset of its centre from its parent's centre, in the parent's units.
//
// Ownership: a node owns its children and its components. Destroy() is deferred to the end of the
// frame, so a node may destroy itself (or a sibling) while its own code runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {

class Engine;

enum class NodeKind { Panel, Label, Button, Toggle, Slider, ScrollList, Line };

enum class TextAlign { Left, Center, Right };

// What every node can paint behind its content.
struct Visual {
    Color color = Color::Clear();  // fill colour; alpha 0 draws nothing
    std::string sprite;            // picture name (resolved by the renderer); empty = plain fill
    float fillAmount = 1;          // horizontal fill 0..1 (progress bars)
    float cornerRadius = 0;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    bool preserveAspect = true;  // pictures keep their aspect ratio inside the node's size
};

// Text of a label (and the caption of a button or toggle when set).
struct Text {
    std::string value;
    float fontSize = 40;
    Color color = Color::Black();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool bestFit = false;  // shrink to fit the node's size, down to minFontSize
    float minFontSize = 12;
};

// State and handlers of buttons, toggles and sliders. Handlers run on the main thread from the
// input phase of a frame (or from a scripted tap).
struct Control {
    bool interactable = true;
    std::function<void()> onClick;             // button: pressed and released inside
    std::function<void(bool)> onValueChanged;  // toggle: its new state
    std::function<void(float)> onSlide;        // slider: its new value
    std::function<void()> onPointerDown;       // any control: pointer went down on it
    std::function<void()> onPointerUp;         // pointer released after going down on it
    std::function<void()> onPointerExit;       // pointer left it while held
    bool isOn = false;                         // toggle
    float value = 0;                           // slider, between minValue and maxValue
    float minValue = 0;
    float maxValue = 1;
};

// A polyline in the node's local units.
struct Line {
    std::vector<Vec2> points;
    float width = 10;
    Color color = Color::Black();
};

// A vertical scroll list: children move by `offset`, clipped to the node's rectangle.
struct Scroll {
    float offset = 0;         // how far the content is scrolled up, in local units
    float contentHeight = 0;  // height of the scrolled content
};

class Node {
  public:
    explicit Node(std::string name, NodeKind kind = NodeKind::Panel);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    NodeKind kind() const { return kind_; }
    std::string tag;

    // --- hierarchy
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Adopts `child` as the last child; returns it. A live active parent brings it to life.
    Node& AddChild(std::unique_ptr<Node> child);
    // Creates a child of the given name and kind.
    Node& Add(std::string name, NodeKind kind = NodeKind::Panel);
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    size_t SiblingIndex() const;

    // First descendant (depth first, not this node) with that name, active or not.
    Node* Find(std::string_view name) const;
    // "A/B/C": a descendant C that has ancestors B and A (any depth between them).
    Node* FindPath(std::string_view path) const;
    // Every descendant carrying `tag`.
    std::vector<Node*> FindAllWithTag(std::string_view tagName) const;

    // --- activity
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // --- transform
    Vec2 localPosition;
    Vec2 size{100, 100};
    Vec2 scale{1, 1};
    float rotation = 0;          // degrees, counter-clockwise; drawing only
    float alpha = 1;             // group opacity; multiplies down the tree
    Vec2 WorldPosition() const;  // centre in canvas units
    Vec2 WorldScale() const;
    Rect WorldRect() const;
    float WorldAlpha() const;
    // Converts a canvas point into this node's local units (relative to its centre).
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
    Vec2 LocalToCanvas(Vec2 localPoint) const;

    // --- content by kind
    Visual visual;
    Text text;
    Control control;
    Line line;
    Scroll scroll;
    bool blocksPointer = false;  // catches pointer presses over it (modal backgrounds, blockers)

    // Presses the control as a click would: a button calls onClick, a toggle flips. Returns false
    // when the node is not an interactable control active in the hierarchy.
    bool Press();
    // Sets a toggle's state; runs onValueChanged when `notify` and the state changed.
    void SetIsOn(bool on, bool notify = true);
    bool IsControl() const;

    // --- components
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- lifetime
    // Destroys this node and its subtree at the end of the frame (immediately when not live).
    void Destroy();
    bool pendingDestroy() const { return pendingDestroy_; }
    // Deep copy of this subtree's names, transforms and content (handlers included); components
    // are not copied: the code that clones a template attaches the behaviour it needs.
    std::unique_ptr<Node> Clone() const;

    // True while the node belongs to a scene or the persistent root.
    bool live() const { return engine_ != nullptr; }
    Engine* engine() const { return engine_; }

  private:
    friend class Engine;
    friend class SceneManager;

    void AttachComponent(std::unique_ptr<Component> component);
    void SetLive(Engine* engine);   // recursively; wakes components
    void RefreshSubtreeActivity();  // after an activity change above or here
    void DestroyNow();              // OnDisable/OnDestroy for the subtree, then detach

    std::string name_;
    NodeKind kind_;
    Node* parent_ = nullptr;
    Engine* engine_ = nullptr;
    bool active_ = true;
    bool pendingDestroy_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

}  // namespace qv
