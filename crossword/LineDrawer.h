// LineDrawer: turns the pointer's path over the letter pan into a drawing. Once per frame it reads
// the pointer: a press in the lower 40 % of the canvas starts a drawing, slots within reach join
// it (going back to the second-to-last slot takes the last one off), the line follows the finger,
// the pan lights the tiles of the drawing, and the release hands the drawn tokens to the board. It
// lives on the line's node (a polyline in canvas units, drawn beneath the tiles); the board shows
// and hides that node.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Pan;
class TextPreview;
namespace qv {
class Node;
}

class LineDrawer : public qv::Component {
  public:
    static constexpr float RADIUS = 0.4f;  // world units: how close the pointer must come to a slot
    static constexpr int kSmoothing = 12;  // subdivisions per segment of the drawn line

    std::vector<qv::Vec2> letterPositions;  // the pan's slots, canvas units
    std::vector<int> currentIndexes;        // slots of the drawing, in order, without repeats
    std::vector<qv::Vec2> points;           // the line's corners
    std::vector<qv::Vec2> positions;        // its smoothed form
    bool isDragging = false;
    qv::Vec2 mousePoint;                        // the pointer, canvas units
    float yLimit = 0;                           // drawing only counts below this canvas height
    qv::Node* descriptionArea = nullptr;        // the clue area, hidden while drawing
    qv::Node* descriptionBackground = nullptr;  // its text, made transparent with it
    TextPreview* textPreview = nullptr;
    Pan* pan = nullptr;                    // lights the tiles of the drawing
    qv::Node* clueHiddenNotice = nullptr;  // memory mode's note in the clue area, hidden with it

    // The slot nearest to `point` (the lower number on a tie) if it is within reach, else -1.
    int SlotWithinReach(qv::Vec2 point) const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void TouchSlot(int slot);
    void BuildPoints();
    void Submit();
    void EraseLine();
    void HideClueArea();
    void RestoreClueArea();
    void LightTiles();

    bool hidClueArea_ = false;  // the drawing hid a clue area that was shown
    bool hidNotice_ = false;    // ... or the memory-mode note in its place
};
