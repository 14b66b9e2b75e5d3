// The guided tutorial's stages.
#include "crossword/TutorialScript.h"

#include <algorithm>

#include "crossword/GridManager.h"
#include "crossword/LineDrawTutorial.h"
#include "crossword/SingleCell.h"
#include "crossword/SkipTutorial.h"
#include "crossword/TutorialViewMask.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {

// Runs the tutorial as a state machine held in stage_. OnEnable starts Begin, which waits for the
// board; the panel buttons, the demonstration's callback and CheckClicks then move the stage
// forward, and FourthPanel leads to Exit and End. Handlers test stage_ first, so a repeated or
// late call mostly falls through without effect. Waiting coroutines outlive a single call, so they
// compare the stage again before they show anything.
TutorialScript* instance = nullptr;

constexpr double kTapGesture = 0.7;  // the hand glides onto the cell
constexpr double kTapRest = 0.9;     // and rests there before it shows the gesture again
constexpr double kAfterTheReveal = 0.3;

constexpr const char* kTapHint1 = "Tap the cell the hand points to";
constexpr const char* kTapHint2 = "Now tap this cell to pick its word";
constexpr const char* kTapHintMaths1 = "Tap the cell the hand points to";
constexpr const char* kTapHintMaths2 = "Now tap this cell to pick its answer";

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

TutorialScript* TutorialScript::tutorialScript() {
    return instance;
}

bool TutorialScript::Maths() const {
    return grid && grid->IsMathsTopic();
}

// --------------------------------------------------------------------------------- lifecycle

void TutorialScript::OnEnable() {
    instance = this;
    GameManager& gm = GameManager::Main();
    if (!gm.tutorial) {
        // A board opened without the tutorial: nothing left over from one may act on it (a
        // tutorial torn down by a kill, a skip made before these flags were cleared).
        ClearFlags();
        return;
    }
    // The board is built at the end of this frame; it must already know it is a tutorial board.
    gm.tutorial = false;
    // The request flag was used up just above, so the next board opens as an ordinary one unless
    // it is set again.
    gm.tutorialInProgress = true;
    paused = false;
    i = 0;
    stage_ = Stage::FirstPanel;
    Prefs::Set(PrefKeys::TutorialPlayer, completed);
    StartCoroutine(Begin());
}

void TutorialScript::OnDisable() {
    // Tear-down (the board closes, the app quits) of a tutorial that was running.
    if (!running()) return;
    paused = true;
    Prefs::Set(PrefKeys::SettingsTutorial, "false");
    Prefs::Set(PrefKeys::TutorialPlayer, "true");
    stage_ = Stage::Ended;
    ClearFlags();
}

void TutorialScript::OnDestroy() {
    // Another instance may have taken over the pointer in its OnEnable; clearing it then would
    // lose the live one.
    if (instance == this) instance = nullptr;
}

void TutorialScript::ClearFlags() {
    GameManager& gm = GameManager::Main();
    gm.tutorial = false;
    gm.tutorialInProgress = false;
    if (Prefs::Get(PrefKeys::intermediate) != 0) Prefs::Set(PrefKeys::intermediate, 0);
}

void TutorialScript::HideParts() {
    for (qv::Node* n : {firstPanel, secondPanel, thirdPanel, fourthPanel, hand, tapHint})
        SetShown(n, false);
    for (TutorialViewMask* m : {mask, Blocker1, Blocker2})
        if (m) m->node().SetActive(false);
}

qv::Routine TutorialScript::Begin() {
    // The panels explain the board, so they wait until it is there.
    GridManager* board = grid;
    // The wait ends on success, on a build error or without a grid; the check below tells these
    // apart, so a failed build cannot hang the tutorial.
    co_await qv::WaitUntil(
        [board] { return !board || board->built || !board->buildError.empty(); });
    if (!grid || !grid->built) {
        qv::Log("tutorial: the board could not be built; no tutorial");
        End();
        co_return;
    }
    for (qv::Node* text : node().FindAllWithTag(kMathsTag))
        text->SetActive(Maths());
    for (qv::Node* text : node().FindAllWithTag(kWordTag))
        text->SetActive(!Maths());
    GameManager::Main().openedPanels = true;
    SetShown(firstPanel, true);
    if (skipTutorial) skipTutorial->node().SetActive(true);
}

// ----------------------------------------------------------------------------------- stages

void TutorialScript::SecondPanel() {
    // A second press finds the stage already moved on and does nothing.
    if (stage_ != Stage::FirstPanel) return;
    PlayTapSound();
    SetShown(firstPanel, false);
    SetShown(secondPanel, true);
    stage_ = Stage::SecondPanel;
}

void TutorialScript::ThirdPanel() {
    if (stage_ != Stage::SecondPanel) return;
    PlayTapSound();
    if (grid) SetShown(grid->InteractionControl, true);
    // Nothing else takes touches while the hand draws (keys, buttons, the pan).
    if (Blocker1) {
        // An empty rect closes the window: the upper and lower covers meet at the middle of the
        // canvas. This needs a margin of 0; a margin of 10 would leave a 20 by 20 opening.
        Blocker1->SizeTo({});
        Blocker1->node().SetActive(true);
    }
    SetShown(secondPanel, false);
    // Must be set before the demonstration starts, because OnDemonstrationDone returns in any
    // other stage, and without a lineDrawTutorial it is called directly here.
    stage_ = Stage::Demonstration;
    if (!lineDrawTutorial) {
        OnDemonstrationDone();
    } else if (Maths()) {
        lineDrawTutorial->DrawLinesForMaths();
    } else {
        lineDrawTutorial->DrawLines();
    }
}

void TutorialScript::OnDemonstrationDone() {
    if (stage_ != Stage::Demonstration) return;
    Intermediate1();
    if (lineDrawTutorial) lineDrawTutorial->HideLine();
    if (grid) {
        grid->OnGiveHintWord();
        grid->UpdateSingleCellForWords();
    }
    DisableHand();
}

void TutorialScript::Intermediate1() {
    if (grid) SetShown(grid->InteractionControl, false);
    if (Blocker1) Blocker1->node().SetActive(false);
    Prefs::Set(PrefKeys::intermediate, 1);
    stage_ = Stage::FourthPanel;
    // Started before OnDemonstrationDone asks for the hint word, hence the coroutine's one-frame
    // wait: isfilling tested at once could still be false, and the panel would come too early.
    StartCoroutine(ShowFourthPanelAfterTheReveal());
}

qv::Routine TutorialScript::ShowFourthPanelAfterTheReveal() {
    // The player watches the drawn word fill in before the next panel covers the board.
    co_await qv::NextFrame();
    GridManager* board = grid;
    co_await qv::WaitUntil([board] { return !board || !board->isfilling; });
    co_await qv::WaitForSeconds(kAfterTheReveal);
    if (stage_ == Stage::FourthPanel) SetShown(fourthPanel, true);
}

void TutorialScript::Intermediate2() {
    if (stage_ != Stage::FourthPanel) return;
    PlayTapSound();
    SetShown(fourthPanel, false);
    stage_ = Stage::FirstTap;
    // Without usable cells the player would be stuck waiting for a tap, so the tutorial goes
    // straight to the closing panel.
    if (!OpenTapStage(kMaskCell1, kTapCell1, Blocker1, positions1)) FourthPanel();
}

bool TutorialScript::OpenTapStage(const char* maskCell, const char* tapCell,
                                  TutorialViewMask* blocker, const std::vector<qv::Vec2>& from) {
    SingleCell* corner = grid ? grid->CellByName(maskCell) : nullptr;
    SingleCell* target = grid ? grid->CellByName(tapCell) : nullptr;
    // Checked before any part is shown or resized, so a false return leaves the screen as it was.
    if (!corner || !target || corner->blocked || target->blocked) {
        qv::Log(std::string("tutorial: the tutorial level has no letter cells ") + maskCell +
                " and " + tapCell + "; the tap stage is left out");
        return false;
    }
    const qv::Rect a = corner->node().WorldRect();
    const qv::Rect b = target->node().WorldRect();
    if (mask) {
        // The window is the box around both cells, whichever way they lie. Cells 100 wide centred
        // at (0, 0) and (100, -100) give x from -50 to 150 and y from -150 to 50: centre (50,
        // -50), size 200 by 200.
        const float x0 = std::min(a.center.x - a.size.x / 2, b.center.x - b.size.x / 2);
        const float x1 = std::max(a.center.x + a.size.x / 2, b.center.x + b.size.x / 2);
        const float y0 = std::min(a.center.y - a.size.y / 2, b.center.y - b.size.y / 2);
        const float y1 = std::max(a.center.y + a.size.y / 2, b.center.y + b.size.y / 2);
        mask->SizeTo({{(x0 + x1) / 2, (y0 + y1) / 2}, {x1 - x0, y1 - y0}});
        mask->node().SetActive(true);
    }
    if (blocker) {
        blocker->SizeTo(b);
        blocker->node().SetActive(true);
    }
    if (tapHint) {
        const bool first = blocker == Blocker1;
        tapHint->text.value =
            Maths() ? (first ? kTapHintMaths1 : kTapHintMaths2) : (first ? kTapHint1 : kTapHint2);
        tapHint->SetActive(true);
    }
    // Only the first offset is used. A cell centred at (100, 200) with offset (150, -230) starts
    // the hand at (250, -30).
    const qv::Vec2 start = b.center + (from.empty() ? qv::Vec2{150, -230} : from.front());
    // The caller must have set the new stage already, since Point repeats only while stage_ keeps
    // the value passed here.
    StartCoroutine(Point(start, b.center, stage_));
    return true;
}

qv::Routine TutorialScript::Point(qv::Vec2 from, qv::Vec2 to, Stage whileIn) {
    // The hand shows the tap again and again until the cell is tapped.
    while (stage_ == whileIn && hand) {
        hand->localPosition = from;
        hand->SetActive(true);
        engine().tweens().MoveLocal(*hand, from, to, kTapGesture);
        // One round takes 0.7 + 0.9 = 1.6 seconds. A stage change is noticed only after this wait,
        // so DisableHand is what hides the hand at once.
        co_await qv::WaitForSeconds(kTapGesture + kTapRest);
    }
}

void TutorialScript::DisableHand() {
    if (!hand) return;
    engine().tweens().Stop(*hand);
    hand->SetActive(false);
}

void TutorialScript::CheckClicks() {
    ++i;
    if (paused) return;
    DisableHand();
    if (stage_ == Stage::FirstTap) {
        // Blocker1 leaves only the first cell open, so it must go before the second cell can be
        // tapped.
        if (Blocker1) Blocker1->node().SetActive(false);
        stage_ = Stage::SecondTap;
        if (!OpenTapStage(kMaskCell2, kTapCell2, Blocker2, positions2)) FourthPanel();
    } else if (stage_ == Stage::SecondTap) {
        // Further taps during the delay match neither branch, so the closing panel is scheduled
        // once.
        stage_ = Stage::Closing;
        Invoke("FourthPanel", kFourthPanelDelay, [this] { FourthPanel(); });
    }
}

// Shows the closing panel, which is the thirdPanel node, and not fourthPanel, which it hides. It
// is reached from the delay or when a tap stage cannot open.
void TutorialScript::FourthPanel() {
    if (!running() || stage_ == Stage::ClosingPanel) return;
    DisableHand();
    SetShown(fourthPanel, false);
    if (mask) mask->node().SetActive(false);
    if (Blocker1) Blocker1->node().SetActive(false);
    if (Blocker2) Blocker2->node().SetActive(false);
    SetShown(tapHint, false);
    Prefs::Set(PrefKeys::intermediate, 0);
    SetShown(firstPanel, false);
    SetShown(secondPanel, false);
    if (thirdPanelText)
        thirdPanelText->text.value =
            GameManager::Main().returnToSettings ? kCompletedText : kContinueText;
    SetShown(thirdPanel, true);
    Prefs::Set(PrefKeys::TutorialPlayer, completed);
    stage_ = Stage::ClosingPanel;
}

void TutorialScript::Exit() {
    if (stage_ != Stage::ClosingPanel) return;
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.tutorialInProgress = false;
    SetShown(thirdPanel, false);
    if (Prefs::Get(PrefKeys::SettingsTutorial) == "true") {
        ShowLoadingPanel();
        gm.isGameBegin = 1;
        gm.openedPanels = false;
        Prefs::Set(PrefKeys::SettingsTutorial, "false");
        // Ending before the scene changes means OnDisable finds nothing running.
        End();
        engine().scenes().LoadScene("Home");
        return;
    }
    gm.openedPanels = false;
    // Play goes on on this board; it saves from its next step on, with what the tutorial revealed.
    End();
}

void TutorialScript::End() {
    // Pending coroutines and the delayed call go first, or they could bring a panel back after
    // HideParts.
    StopAllCoroutines();
    CancelInvoke();
    if (lineDrawTutorial) lineDrawTutorial->Stop();
    HideParts();
    if (skipTutorial) skipTutorial->node().SetActive(false);
    // Read before stage_ is overwritten; InteractionControl needs hiding here only if the
    // demonstration was cut short, as Intermediate1 otherwise does it.
    const bool demonstrating = stage_ == Stage::Demonstration;
    stage_ = Stage::Ended;
    paused = true;
    ClearFlags();
    GameManager::Main().openedPanels = false;
    if (!grid) return;
    if (demonstrating) SetShown(grid->InteractionControl, false);
    grid->ShowGivenLetters();
}
