// Drawing on the letter pan.
#include "crossword/LineDrawer.h"

#include "crossword/GridManager.h"
#include "crossword/Pan.h"
#include "crossword/PanGeometry.h"
#include "crossword/TextPreview.h"
#include "platform/Engine.h"
#include "session/GameManager.h"

namespace {

// Each frame, Update passes the pointer along a chain: SlotWithinReach finds a slot, TouchSlot
// edits currentIndexes, BuildPoints turns those slots into corners, and Smooth makes the polyline
// that the node draws. currentIndexes is the lasting record of the drawing, while points and
// positions are rebuilt from it. letterPositions has to be filled from outside before a slot can
// be reached. Every change to currentIndexes is followed by LightTiles, so that the pan's tiles
// match the drawing.
constexpr float kReach = LineDrawer::RADIUS * PanGeometry::kWorldUnit;

// Catmull-Rom through `in`, `steps` points per segment, written into `out` (reusing its storage).
void Smooth(const std::vector<qv::Vec2>& in, int steps, std::vector<qv::Vec2>& out) {
    // `in` and `out` must be different vectors, because `out` is emptied before `in` is read.
    out.clear();
    if (in.size() < 2) {
        out = in;
        return;
    }
    const size_t n = in.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // A segment is shaped by its neighbours on both sides, so at either end of the line the
        // end corner is used twice.
        const qv::Vec2 p0 = in[i == 0 ? 0 : i - 1];
        const qv::Vec2 p1 = in[i];
        const qv::Vec2 p2 = in[i + 1];
        const qv::Vec2 p3 = in[i + 2 < n ? i + 2 : n - 1];
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                          0.5f);
        }
    }
    // With 12 steps t stops at 11/12, so the last corner is added here. Eleven corners give 10 *
    // 12 + 1 = 121 points, which fits the storage reserved in Awake.
    out.push_back(in.back());
}

}  // namespace

void LineDrawer::Awake() {
    yLimit = PanGeometry::kDrawLimitY;
    currentIndexes.reserve(PanGeometry::kSlots);
    points.reserve(PanGeometry::kSlots + 1);
    positions.reserve((PanGeometry::kSlots + 1) * kSmoothing + 1);
}

void LineDrawer::OnDisable() {
    // Hidden mid-drawing (a panel opened, the level ended): drop the drawing.
    isDragging = false;
    currentIndexes.clear();
    points.clear();
    positions.clear();
    if (node().live()) node().line.points.clear();
    LightTiles();
}

int LineDrawer::SlotWithinReach(qv::Vec2 point) const {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < letterPositions.size(); ++i) {
        const float d = qv::Distance(point, letterPositions[i]);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    // The reach is 0.4 * 100 = 40 canvas units, and a distance of exactly 40 is already outside.
    return (best >= 0 && bestDistance < kReach) ? best : -1;
}

void LineDrawer::Update() {
    const qv::Input& input = engine().input();
    if (GameManager::Main().openedPanels || input.touchCount() > 1) return;
    const qv::Vec2 pointer = input.pointerCanvas();
    const bool below = pointer.y < yLimit;

    if (input.GetPointerDown() && below) {
        if (textPreview) {
            textPreview->ClearText();
            textPreview->FadeIn();
        }
    } else {
        points.clear();
        positions.clear();
    }

    // A held pointer that rises above the limit enters none of these branches: the drawing keeps
    // its slots and its last line, and a release up there still submits them.
    if (input.GetPointer() && below) {
        isDragging = true;
        if (textPreview) textPreview->SetActive(true);
        mousePoint = pointer;
        const int slot = SlotWithinReach(mousePoint);
        if (slot >= 0) TouchSlot(slot);
        BuildPoints();
    } else if (input.GetPointerUp() && isDragging && textPreview && !currentIndexes.empty()) {
        Submit();
    } else if (input.GetPointerUp() && isDragging) {
        // A press that touched no slot (a key, a button): nothing to judge, the strip goes.
        isDragging = false;
        currentIndexes.clear();
        LightTiles();
        RestoreClueArea();
        if (textPreview) textPreview->FadeOut();
    }

    // The line: drawn while a drawing runs, erased when none does.
    if (points.size() >= 2 && isDragging) {
        Smooth(points, kSmoothing, positions);
        node().line.points = positions;
    } else if (!isDragging) {
        points.clear();
        if (!node().line.points.empty()) node().line.points.clear();
    }
}

void LineDrawer::TouchSlot(int slot) {
    HideClueArea();
    const size_t count = currentIndexes.size();
    // This test has to come before the search for used slots, which would otherwise ignore the
    // step back. With 3, 5, 7 drawn, touching 5 leaves 3, 5, while touching 3 changes nothing.
    if (count >= 2 && currentIndexes[count - 2] == slot) {
        currentIndexes.pop_back();  // the finger went back over the previous slot
        if (textPreview) {
            textPreview->ClearText();
            textPreview->SetIndexes(currentIndexes);
        }
        LightTiles();
        return;
    }
    for (int used : currentIndexes)
        if (used == slot) return;
    currentIndexes.push_back(slot);
    if (textPreview) textPreview->SetIndexes(currentIndexes);
    LightTiles();
}

void LineDrawer::LightTiles() {
    if (pan) pan->HighlightSlots(currentIndexes);
}

void LineDrawer::BuildPoints() {
    if (textPreview) textPreview->FadeIn();
    points.clear();
    for (int slot : currentIndexes)
        points.push_back(letterPositions[static_cast<size_t>(slot)]);
    // A single slot needs the pointer as its second corner, or there would be no line to draw.
    // With more slots the pointer joins only once it is out of the last slot's reach, so the line
    // rests on that slot until then.
    if (currentIndexes.size() == 1) {
        points.push_back(mousePoint);
    } else if (currentIndexes.size() > 1 && qv::Distance(mousePoint, points.back()) >= kReach) {
        points.push_back(mousePoint);
    }
}

// Needs textPreview, which Update checks first. The drawing is fully reset before the grid judges
// it, and the tokens are copied out of the preview, so whatever CheckAnswer does to the strip
// cannot alter the list it was given.
void LineDrawer::Submit() {
    points.clear();
    positions.clear();
    RestoreClueArea();
    isDragging = false;
    currentIndexes.clear();
    LightTiles();
    EraseLine();
    // The strip keeps the drawn tokens while it shows the verdict; the next drawing clears it.
    const std::vector<std::string> drawn = textPreview->returnString;
    if (GridManager* grid = GridManager::Instance()) grid->CheckAnswer(drawn);
}

void LineDrawer::EraseLine() {
    node().line.points.clear();
}

void LineDrawer::HideClueArea() {
    if (clueHiddenNotice && clueHiddenNotice->activeSelf()) {
        clueHiddenNotice->SetActive(false);
        hidNotice_ = true;
    }
    // TouchSlot calls this on every frame with a slot in reach; once the area is hidden the call
    // ends here and hidClueArea_ keeps its value.
    if (!descriptionArea || !descriptionArea->activeSelf()) return;
    descriptionArea->SetActive(false);
    if (descriptionBackground) descriptionBackground->alpha = 0;
    hidClueArea_ = true;
}

void LineDrawer::RestoreClueArea() {
    // Only a clue area this drawing hid comes back: a memory-mode clue that was never bought
    // stays hidden.
    if (hidNotice_ && clueHiddenNotice) clueHiddenNotice->SetActive(true);
    hidNotice_ = false;
    if (!hidClueArea_) return;
    hidClueArea_ = false;
    if (descriptionArea) descriptionArea->SetActive(true);
    if (descriptionBackground) descriptionBackground->alpha = 1;
}
