// The cover with a window.
#include "crossword/TutorialViewMask.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Node.h"

namespace {
constexpr float kFrameWidth = 8;
}

void TutorialViewMask::Awake() {
    BuildParts();
}

void TutorialViewMask::BuildParts() {
    if (frame_) return;
    // The cover goes under whatever the scene put on the mask (labels over the dim part).
    const char* names[4] = {"top", "bottom", "left", "right"};
    for (size_t i = 0; i < sides_.size(); ++i) {
        qv::Node& side = node().Add(names[i]);
        side.SetSiblingIndex(i);
        side.visual.color = cover;
        side.blocksPointer = blocksTouches;
        sides_[i] = &side;
    }
    frame_ = &node().Add("frame");
    frame_->SetSiblingIndex(sides_.size());
    frame_->visual.outlineColor = frame;
    frame_->visual.outlineWidth = frame.a ? kFrameWidth : 0;
    frame_->visual.cornerRadius = 18;
}

void TutorialViewMask::SizeTo(qv::Rect window) {
    BuildParts();  // the node may not have woken yet
    window.size = {window.size.x + 2 * margin, window.size.y + 2 * margin};
    window_ = window;
    constexpr float w = qv::kCanvasWidth, h = qv::kCanvasHeight;
    const float left = std::clamp(window.center.x - window.size.x / 2, -w / 2, w / 2);
    const float right = std::clamp(window.center.x + window.size.x / 2, -w / 2, w / 2);
    const float bottom = std::clamp(window.center.y - window.size.y / 2, -h / 2, h / 2);
    const float top = std::clamp(window.center.y + window.size.y / 2, -h / 2, h / 2);
    auto place = [](qv::Node* n, float x0, float y0, float x1, float y1) {
        n->localPosition = {(x0 + x1) / 2, (y0 + y1) / 2};
        n->size = {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    };
    place(sides_[0], -w / 2, top, w / 2, h / 2);      // above the window, full width
    place(sides_[1], -w / 2, -h / 2, w / 2, bottom);  // below it
    place(sides_[2], -w / 2, bottom, left, top);      // beside it
    place(sides_[3], right, bottom, w / 2, top);
    place(frame_, left, bottom, right, top);
}
