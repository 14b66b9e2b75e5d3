// Board zoom and pan.
#include "crossword/ZoomPanView.h"

#include <algorithm>

#include "crossword/PanGeometry.h"
#include "platform/Engine.h"
#include "session/GameManager.h"

void ZoomPanView::Zoom(float delta) {
    orthographicSize += delta;
    orthographicSize = std::max(orthographicSize, 0.1f);
    if (orthographicSize <= 1.4f) orthographicSize = kMinSize;
    if (orthographicSize > kFullSize) orthographicSize = kFullSize;
    speed = 0.01f / orthographicSize;
    if (orthographicSize >= kFullSize) cameraPosition = {};
    Apply();
}

void ZoomPanView::OnAutoPanTo(qv::Vec2 canvasPoint) {
    if (orthographicSize >= 3 || !content) return;
    // The point in the content's own units is where the camera must look.
    const qv::Vec2 local = content->CanvasToLocal(canvasPoint);
    cameraPosition = local * (baseScale / PanGeometry::kWorldUnit);
    Apply();
}

void ZoomPanView::Update() {
    const qv::Input& input = engine().input();
    if (!content || GameManager::Main().openedPanels) {
        previousDistance_ = -1;
        panning_ = false;
        return;
    }
    if (input.touchCount() >= 2) {
        const float distance = qv::Distance(input.TouchScreen(0), input.TouchScreen(1));
        if (previousDistance_ >= 0) Zoom((previousDistance_ - distance) * 0.01f);
        previousDistance_ = distance;
        panning_ = false;
        return;
    }
    previousDistance_ = -1;
    if (input.zoomSteps() != 0) Zoom(-input.zoomSteps() * 0.4f);

    // One finger pans while zoomed in, when it went down inside the view.
    if (input.GetPointerDown()) panning_ = node().WorldRect().Contains(input.pointerCanvas());
    if (!input.GetPointer()) panning_ = false;
    if (panning_ && orthographicSize < 4.8f) {
        const qv::Vec2 screen = input.pointerScreen();
        if (!input.GetPointerDown()) {
            // Screen y grows downwards; the camera's y grows upwards.
            const qv::Vec2 moved{screen.x - lastPointer_.x, lastPointer_.y - screen.y};
            cameraPosition = cameraPosition + moved * (-0.5f * speed);
            Apply();
        }
        lastPointer_ = screen;
    } else if (input.GetPointer()) {
        lastPointer_ = input.pointerScreen();
    }
}

void ZoomPanView::Apply() {
    if (!content) return;
    const float zoom = kFullSize / orthographicSize;
    content->scale = {baseScale * zoom, baseScale * zoom};
    // Keep the camera over the board: the view's edge never passes the board's edge.
    const float half = node().size.x * 0.5f / PanGeometry::kWorldUnit;
    const float limit = half * (1 - 1 / zoom);
    cameraPosition.x = std::clamp(cameraPosition.x, -limit, limit);
    cameraPosition.y = std::clamp(cameraPosition.y, -limit, limit);
    content->localPosition = cameraPosition * (-PanGeometry::kWorldUnit * zoom);
}
