// ZoomPanView: the camera over the board. The board's cells sit under `content`, which this view
// scales and moves as an orthographic camera of size `orthographicSize` would (5 shows the whole
// board; smaller sizes zoom in down to 1.42). Two fingers (or ctrl + wheel) zoom, one finger that
// went down on the board pans while zoomed in, and every cell selection asks it to centre on the
// cell when zoomed in far enough. Lives on the board's clipping viewport node.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class ZoomPanView : public qv::Component {
  public:
    static constexpr float kFullSize = 5;
    static constexpr float kMinSize = 1.42f;

    qv::Node* content = nullptr;  // the zoomed node (the board's cells are below it)
    float baseScale = 1;          // the content's scale at size 5
    float orthographicSize = kFullSize;
    float speed = 0.01f / kFullSize;
    qv::Vec2 cameraPosition;  // world units, relative to the board's centre

    // Centres the camera on a point in canvas units when zoomed in below size 3.
    void OnAutoPanTo(qv::Vec2 canvasPoint);
    // Changes the size by `delta` with the view's limits.
    void Zoom(float delta);

  protected:
    void Update() override;

  private:
    void Apply();
    float previousDistance_ = -1;
    bool panning_ = false;
    qv::Vec2 lastPointer_;
};
