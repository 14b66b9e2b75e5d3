// Tweens of node position and alpha.
#include "platform/Tweens.h"

#include <algorithm>

#include "platform/FrameTime.h"
#include "platform/Node.h"

namespace qv {

// Animates node positions and alpha from one list with at most one move and one fade per node.
// Starting a tween writes its first value at once; Run then derives each value from elapsed game
// time and drops finished tweens. Nodes are held by raw pointer, so a node must outlive its tweens
// or be passed to Stop first.
void Tweens::MoveLocal(Node& node, Vec2 to, double seconds, std::function<void()> done) {
    MoveLocal(node, node.localPosition, to, seconds, std::move(done));
}

void Tweens::MoveLocal(Node& node, Vec2 from, Vec2 to, double seconds, std::function<void()> done) {
    node.localPosition = from;
    Replace({&node, Kind::Move, from, to, 0, 0, time_.time(), seconds, std::move(done)});
}

void Tweens::Fade(Node& node, float from, float to, double seconds, std::function<void()> done) {
    node.alpha = from;
    Replace({&node, Kind::Fade, {}, {}, from, to, time_.time(), seconds, std::move(done)});
}

void Tweens::Replace(Tween tween) {
    // The replaced tween's done callback is dropped without being called.
    std::erase_if(tweens_,
                  [&](const Tween& t) { return t.node == tween.node && t.kind == tween.kind; });
    tweens_.push_back(std::move(tween));
}

void Tweens::Stop(const Node& node) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.node == &node; });
}

bool Tweens::IsRunning(const Node& node) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.node == &node; });
}

void Tweens::Run() {
    if (tweens_.empty()) return;
    const double now = time_.time();
    // Callbacks are collected and run after the erase, because starting a tween from one changes
    // the list.
    std::vector<std::function<void()>> finished;
    std::erase_if(tweens_, [&](Tween& t) {
        const double p = t.seconds <= 0 ? 1.0 : std::clamp((now - t.start) / t.seconds, 0.0, 1.0);
        // Moves slow down towards the end: halfway through (p = 0.5) k is already 0.75. Fades stay
        // linear.
        const float k = static_cast<float>(t.kind == Kind::Move ? 1 - (1 - p) * (1 - p) : p);
        if (t.kind == Kind::Move)
            t.node->localPosition = t.from + (t.to - t.from) * k;
        else
            t.node->alpha = t.alphaFrom + (t.alphaTo - t.alphaFrom) * k;
        if (p < 1) return false;
        if (t.done) finished.push_back(std::move(t.done));
        return true;
    });
    for (auto& done : finished)
        done();  // may start new tweens
}

}  // namespace qv
