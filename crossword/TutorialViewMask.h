// TutorialViewMask: a full-canvas cover with a rectangular window left open. Four panels lie
// around the window and an outline frames it; SizeTo moves the window. The tutorial uses one as
// its highlight mask (dim, touches pass) and two as its touch blockers (clear, touches outside
// the window are caught). It lives on a node at the canvas origin with scale 1.
#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class TutorialViewMask : public qv::Component {
  public:
    qv::Color cover = qv::Color::Clear();  // the colour around the window
    qv::Color frame = qv::Color::Clear();  // the window's outline (clear: none)
    bool blocksTouches = false;            // touches outside the window go nowhere
    float margin = 0;                      // how far the window reaches beyond SizeTo's rect

    // Opens the window on `window` (canvas units) grown by `margin`.
    void SizeTo(qv::Rect window);
    // The open window, in canvas units.
    qv::Rect Window() const { return window_; }

  protected:
    void Awake() override;

  private:
    void BuildParts();
    std::array<qv::Node*, 4> sides_{};  // top, bottom, left, right
    qv::Node* frame_ = nullptr;
    qv::Rect window_{};
};
