// Node tree: hierarchy, activity, transforms, lookup, cloning and deferred destruction.
#include "platform/Node.h"

#include <algorithm>
#include <cassert>

#include "platform/Engine.h"

namespace qv {

Node::Node(std::string name, NodeKind kind) : name_(std::move(name)), kind_(kind) {
    if (kind_ == NodeKind::Label) text.value.clear();
}

Node::~Node() {
    // Only a live node can be known to the engine. Its components are told first, while children
    // and siblings in `components_` still exist; then the tweens, the destroy queue and the
    // pointer state drop this node, so none keeps a dangling pointer. Each child does the same in
    // its own destructor.
    if (engine_) {
        for (auto& c : components_)
            c->Destroyed();
        engine_->tweens().Stop(*this);
        std::erase(engine_->toDestroy_, this);
        if (engine_->pressed_ == this) engine_->pressed_ = nullptr;
        if (engine_->scrolling_ == this) engine_->scrolling_ = nullptr;
    }
    // Children go before components so that no component sees a half-destroyed subtree.
    children_.clear();
    components_.clear();
}

// ---------------------------------------------------------------------------------- hierarchy

Node& Node::AddChild(std::unique_ptr<Node> child) {
    assert(child && !child->parent_ && "a node has one parent");
    child->parent_ = this;
    Node& ref = *child;
    children_.push_back(std::move(child));
    // Going live comes last because activity is worked out by climbing `parent_`, which must
    // already be set when components wake. `ref` survives the move since only the owning pointer
    // changes hands.
    if (engine_) ref.SetLive(engine_);
    return ref;
}

Node& Node::Add(std::string name, NodeKind kind) {
    return AddChild(std::make_unique<Node>(std::move(name), kind));
}

// Zero is also the answer for a node without a parent, so it does not prove that siblings exist.
size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const size_t from = SiblingIndex();
    // The index counts positions after this node has been taken out: moving A to 2 in A B C D
    // gives B C A D. Values past the end mean last; the subtraction cannot wrap, as this node is
    // itself in the list.
    index = std::min(index, siblings.size() - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size() - 1);
}

// A child's whole subtree is searched before the next child, so a deep match under the first child
// wins over a direct second child.
Node* Node::Find(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Node* found = child->Find(name)) return found;
    }
    return nullptr;
}

Node* Node::FindPath(std::string_view path) const {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return Find(path);
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = path.substr(slash + 1);
    // Try every descendant named `head`, depth first, until one holds the rest of the path.
    for (const auto& child : children_) {
        // A match on `head` without the rest below it does not end the search. For "A/B", an A
        // holding no B is passed over and the full path is tried deeper and then on later
        // siblings.
        if (child->name_ == head)
            if (Node* found = child->FindPath(rest)) return found;
        if (Node* found = child->FindPath(path)) return found;
    }
    return nullptr;
}

std::vector<Node*> Node::FindAllWithTag(std::string_view tagName) const {
    std::vector<Node*> found;
    for (const auto& child : children_) {
        if (child->tag == tagName) found.push_back(child.get());
        auto below = child->FindAllWithTag(tagName);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// ----------------------------------------------------------------------------------- activity

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// A node that is not live just records the flag; its components learn of it when SetLive refreshes
// the subtree.
void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (engine_) RefreshSubtreeActivity();
}

void Node::RefreshSubtreeActivity() {
    // Indices, not iterators: an OnEnable may add components or children.
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->RefreshActivity();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshSubtreeActivity();
}

void Node::SetLive(Engine* engine) {
    // Every node of the subtree knows its engine before any component wakes, so Awake can look
    // up its siblings.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->engine_ = engine;
        for (auto& child : n->children_)
            stack.push_back(child.get());
    }
    RefreshSubtreeActivity();
}

// ---------------------------------------------------------------------------------- transform

Vec2 Node::WorldScale() const {
    Vec2 s = scale;
    // Scales multiply per axis up to the root: 0.5 inside a parent of 0.5 gives 0.25.
    for (const Node* p = parent_; p; p = p->parent_)
        s = {s.x * p->scale.x, s.y * p->scale.y};
    return s;
}

Vec2 Node::WorldPosition() const {
    if (!parent_) return localPosition;
    Vec2 local = localPosition;
    // The offset is in the list's own units, so it is added before scaling: a child at y 10,
    // offset 30 and list scale 2 lands 80 above the list's centre. Only direct children add it;
    // deeper nodes inherit it through the recursion.
    if (parent_->kind_ == NodeKind::ScrollList) local.y += parent_->scroll.offset;
    const Vec2 ps = parent_->WorldScale();
    return parent_->WorldPosition() + Vec2{local.x * ps.x, local.y * ps.y};
}

Rect Node::WorldRect() const {
    const Vec2 s = WorldScale();
    return {WorldPosition(), {size.x * s.x, size.y * s.y}};
}

float Node::WorldAlpha() const {
    float a = alpha;
    for (const Node* p = parent_; p; p = p->parent_)
        a *= p->alpha;
    return a;
}

Vec2 Node::CanvasToLocal(Vec2 canvasPoint) const {
    const Vec2 s = WorldScale();
    const Vec2 d = canvasPoint - WorldPosition();
    // Inverse of LocalToCanvas. An axis scaled to zero has no inverse, so it yields 0 instead of a
    // division by zero.
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

Vec2 Node::LocalToCanvas(Vec2 localPoint) const {
    const Vec2 s = WorldScale();
    return WorldPosition() + Vec2{localPoint.x * s.x, localPoint.y * s.y};
}

// ----------------------------------------------------------------------------------- controls

bool Node::IsControl() const {
    return kind_ == NodeKind::Button || kind_ == NodeKind::Toggle || kind_ == NodeKind::Slider;
}

// True means the control accepted the press, not that a handler ran: a button without onClick and
// a slider, which this leaves unchanged, both return true.
bool Node::Press() {
    if (!IsControl() || !control.interactable || !activeInHierarchy()) return false;
    if (kind_ == NodeKind::Button) {
        if (control.onClick) control.onClick();
    } else if (kind_ == NodeKind::Toggle) {
        SetIsOn(!control.isOn);
    }
    return true;
}

void Node::SetIsOn(bool on, bool notify) {
    if (control.isOn == on) return;
    // Stored before the handler runs, so the handler reads the new state, and setting the same
    // value again from inside it returns early instead of recursing.
    control.isOn = on;
    if (notify && control.onValueChanged) control.onValueChanged(on);
}

// --------------------------------------------------------------------------------- components

void Node::AttachComponent(std::unique_ptr<Component> component) {
    // Set before RefreshActivity so the component can reach its node when it wakes. On a node that
    // is not live, waking waits for SetLive.
    component->node_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (engine_) ref.RefreshActivity();
}

// ----------------------------------------------------------------------------------- lifetime

void Node::Destroy() {
    // Repeated calls in one frame queue the node once.
    if (pendingDestroy_) return;
    if (!engine_) {
        DestroyNow();
        return;
    }
    pendingDestroy_ = true;
    engine_->QueueDestroy(*this);
}

void Node::DestroyNow() {
    if (!parent_) return;  // a root is destroyed by its owner
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership leaves the list before the destructor runs, so code called from it sees a complete
    // sibling list without this node, not a vector in the middle of an erase.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    self.reset();  // ~Node delivers OnDisable/OnDestroy to the subtree
}

// The copy starts without parent or engine, so nothing wakes until it is added to a live tree.
// Copied handlers keep their captures: one that captured a pointer to the template's nodes still
// acts on those, not on the clone.
std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name_, kind_);
    copy->tag = tag;
    copy->active_ = active_;
    copy->localPosition = localPosition;
    copy->size = size;
    copy->scale = scale;
    copy->rotation = rotation;
    copy->alpha = alpha;
    copy->visual = visual;
    copy->text = text;
    copy->control = control;
    copy->line = line;
    copy->scroll = scroll;
    copy->blocksPointer = blocksPointer;
    for (const auto& child : children_)
        copy->AddChild(child->Clone());
    return copy;
}

}  // namespace qv
