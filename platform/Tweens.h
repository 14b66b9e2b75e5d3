// Position and alpha tweens on nodes, advanced on game time once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"

namespace qv {

class FrameTime;
class Node;

class Tweens {
  public:
    explicit Tweens(const FrameTime& time) : time_(time) {}

    // Moves `node`'s local position to `to` over `seconds` (ease out); replaces its running move.
    void MoveLocal(Node& node, Vec2 to, double seconds, std::function<void()> done = {});
    // Moves `node`'s local position along a straight line from `from` to `to`.
    void MoveLocal(Node& node, Vec2 from, Vec2 to, double seconds, std::function<void()> done = {});
    // Fades `node`'s group alpha from `from` to `to` over `seconds`; replaces its running fade.
    void Fade(Node& node, float from, float to, double seconds, std::function<void()> done = {});
    // Stops the node's tweens where they are (the node keeps its current values).
    void Stop(const Node& node);
    bool IsRunning(const Node& node) const;

    void Run();  // once per frame
    size_t Count() const { return tweens_.size(); }

  private:
    enum class Kind { Move, Fade };
    struct Tween {
        Node* node;
        Kind kind;
        Vec2 from, to;
        float alphaFrom, alphaTo;
        double start, seconds;
        std::function<void()> done;
    };
    void Replace(Tween tween);

    const FrameTime& time_;
    std::vector<Tween> tweens_;
};

}  // namespace qv
