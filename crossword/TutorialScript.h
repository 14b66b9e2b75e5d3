// TutorialScript: the guided tutorial on the puzzle screen. When the board opens with
// GameManager::tutorial set (the library's CheckTutorial set it), it walks the player through:
//
//   first panel -> second panel -> demonstration on the pan (LineDrawTutorial) -> the word fills
//   in -> fourth panel -> tap the cell the hand shows -> tap a second one -> closing panel
//
// and ends on the board (first run: play goes on) or back at Home (started from Settings). The
// skip button (SkipTutorial) and the back key end it at any stage. While it runs the board shows
// no given letters, restores nothing and saves nothing (`tutorialInProgress`); every way out, and
// every board that opens without the tutorial, clears the tutorial's flags and "intermediate".
//
// The tap stage points at cells of the tutorial level by name ("5-5" .. "5-7", laid out for it in
// level 1 of English Easy and Maths Easy). It lives on an always-active holder node of the puzzle
// screen whose children are the panels, the hand, the mask and the two blockers.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class GridManager;
class LineDrawTutorial;
class SkipTutorial;
class TutorialViewMask;
namespace qv {
class Node;
}

class TutorialScript : public qv::Component {
  public:
    enum class Stage {
        None,           // no tutorial on this board
        FirstPanel,     // the first explanation
        SecondPanel,    // how to draw
        Demonstration,  // the hand draws the word on the pan
        FourthPanel,    // the word is in; how to select
        FirstTap,       // waiting for the tap on kTapCell1
        SecondTap,      // waiting for the tap on kTapCell2
        Closing,        // the second tap was made; the closing panel follows
        ClosingPanel,   // the closing panel
        Ended,
    };

    // Cells of the tutorial level: each tap stage highlights the window from the mask cell to the
    // tap cell, and only the tap cell takes touches.
    static constexpr const char* kMaskCell1 = "5-5";
    static constexpr const char* kTapCell1 = "6-6";
    static constexpr const char* kMaskCell2 = "4-6";
    static constexpr const char* kTapCell2 = "5-7";
    static constexpr double kFourthPanelDelay = 0.5;  // after the second tap

    // The texts of the closing panel.
    static constexpr const char* kCompletedText = "tutorial \n completed";
    static constexpr const char* kContinueText = "continue filling \n the next words";
    // Panel texts that differ between the word and the Maths tutorial carry one of these tags.
    static constexpr const char* kWordTag = "tutorial:word";
    static constexpr const char* kMathsTag = "tutorial:maths";

    static TutorialScript* tutorialScript();  // the puzzle screen's, or null

    int i = 0;                        // cell taps counted
    bool paused = false;              // the tutorial has been torn down
    std::string completed = "false";  // stored in "TutorialPlayer"
    qv::Node* firstPanel = nullptr;
    qv::Node* secondPanel = nullptr;
    qv::Node* thirdPanel = nullptr;  // the closing panel
    qv::Node* fourthPanel = nullptr;
    qv::Node* hand = nullptr;  // its position is the fingertip
    TutorialViewMask* mask = nullptr;
    TutorialViewMask* Blocker1 = nullptr;
    TutorialViewMask* Blocker2 = nullptr;
    qv::Node* thirdPanelText = nullptr;
    qv::Node* tapHint = nullptr;  // the instruction on the mask during the tap stage
    // Where the hand's tap gesture starts, relative to the cell it points at (canvas units).
    std::vector<qv::Vec2> positions1{{150, -230}};
    std::vector<qv::Vec2> positions2{{150, -230}};

    GridManager* grid = nullptr;
    LineDrawTutorial* lineDrawTutorial = nullptr;
    SkipTutorial* skipTutorial = nullptr;

    // The panels' buttons.
    void SecondPanel();    // first panel -> second panel
    void ThirdPanel();     // second panel -> the demonstration
    void Intermediate2();  // fourth panel -> the tap stage
    void Exit();           // the closing panel's button
    // Called by the demonstration.
    void Intermediate1();
    void OnDemonstrationDone();
    // Called by a tapped cell while "intermediate" is 1.
    void CheckClicks();
    void DisableHand();
    void FourthPanel();
    // Ends the tutorial at once (skip, back key, tear-down): every tutorial part hidden, the
    // flags cleared, the given letters shown.
    void End();

    Stage stage() const { return stage_; }
    bool running() const { return stage_ != Stage::None && stage_ != Stage::Ended; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    qv::Routine Begin();
    qv::Routine ShowFourthPanelAfterTheReveal();
    qv::Routine Point(qv::Vec2 from, qv::Vec2 to, Stage whileIn);
    // Opens the tap stage on `tapCell`: the mask's window from `maskCell` to it, the blocker
    // around it, the hand pointing at it. False when a cell is missing from the board.
    bool OpenTapStage(const char* maskCell, const char* tapCell, TutorialViewMask* blocker,
                      const std::vector<qv::Vec2>& from);
    bool Maths() const;
    void ClearFlags();
    void HideParts();

    Stage stage_ = Stage::None;
};
