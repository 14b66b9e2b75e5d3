// LineDrawTutorial: the tutorial's demonstration on the letter pan. An animated hand slides
// through the pan slots that show the selected word's tokens, in order, drawing a line behind it
// and spelling the word in the preview strip, as a player's finger would: three letters for the
// word tutorial (DrawLines), five numbers for the Maths one (DrawLinesForMaths). When the hand
// reaches the last token it tells the tutorial (TutorialScript::OnDemonstrationDone).
//
// It lives on the demonstration line's node (a polyline in canvas units); one per puzzle screen.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class GridManager;
class Pan;
class TextPreview;
class TutorialScript;
namespace qv {
class Node;
}

class LineDrawTutorial : public qv::Component {
  public:
    // Hand speeds in world units per second (one world unit is 100 canvas units).
    static constexpr float kSpeed = 3.5f;
    static constexpr float kSpeedForMaths = 3.0f;

    qv::Node* hand = nullptr;              // its position is the fingertip
    std::vector<qv::Vec2> places;          // the word's slots, in drawing order (canvas units)
    std::vector<qv::Vec2> placesForMaths;  // the same for the Maths word
    GridManager* grid = nullptr;
    Pan* pan = nullptr;
    TextPreview* textPreview = nullptr;
    TutorialScript* tutorialScript = nullptr;

    void DrawLines();
    void DrawLinesForMaths();
    // Stops a demonstration under way (the tutorial was skipped) and hides the line and hand.
    void Stop();
    void HideLine();
    bool running() const { return running_; }

    // The pan slots that show the selected word's tokens, in the word's order (each slot used
    // once); empty when some token is not on the pan.
    static std::vector<int> SlotsOfSelectedWord(const GridManager& grid, const Pan& pan);

  protected:
    void OnDisable() override;

  private:
    void Demonstrate(std::vector<qv::Vec2>& into, float speed);
    qv::Routine Slide(std::vector<qv::Vec2> at, std::vector<int> slots, float speed);
    bool running_ = false;
};
