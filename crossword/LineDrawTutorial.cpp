// The tutorial's drawing demonstration.
#include "crossword/LineDrawTutorial.h"

#include <utility>

#include "crossword/GridManager.h"
#include "crossword/Pan.h"
#include "crossword/PanGeometry.h"
#include "crossword/SingleCell.h"
#include "crossword/TextPreview.h"
#include "crossword/TutorialScript.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {
constexpr double kHoldBefore = 0.35;  // the hand rests on the first token before it moves
constexpr double kHoldAfter = 0.5;    // the finished line stays a moment in the answer colour
constexpr double kPreviewFade = 0.4;
}  // namespace

std::vector<int> LineDrawTutorial::SlotsOfSelectedWord(const GridManager& grid, const Pan& pan) {
    std::vector<int> slots;
    std::vector<bool> used(pan.indexes.size(), false);
    for (const SingleCell* cell : grid.selectedWordCells) {
        int found = -1;
        for (size_t p = 0; p < pan.indexes.size() && found < 0; ++p) {
            const int token = pan.indexes[p];
            if (used[p] || token < 0 || static_cast<size_t>(token) >= pan.currentLetter.size())
                continue;
            if (pan.currentLetter[static_cast<size_t>(token)] == cell->defaultValue)
                found = static_cast<int>(p);
        }
        if (found < 0) return {};
        used[static_cast<size_t>(found)] = true;
        slots.push_back(found);
    }
    return slots;
}

void LineDrawTutorial::DrawLines() {
    Demonstrate(places, kSpeed);
}

void LineDrawTutorial::DrawLinesForMaths() {
    Demonstrate(placesForMaths, kSpeedForMaths);
}

void LineDrawTutorial::Demonstrate(std::vector<qv::Vec2>& into, float speed) {
    into.clear();
    std::vector<int> slots;
    if (grid && pan) slots = SlotsOfSelectedWord(*grid, *pan);
    for (int slot : slots)
        if (static_cast<size_t>(slot) < pan->letterPositions.size())
            into.push_back(pan->letterPositions[static_cast<size_t>(slot)]);
    if (into.size() < 2 || into.size() != slots.size()) {
        // Nothing to draw (a word of one cell, or tokens the pan lacks): the word is only shown.
        qv::Log("tutorial: the selected word cannot be drawn on this pan");
        if (tutorialScript) tutorialScript->OnDemonstrationDone();
        return;
    }
    running_ = true;
    StartCoroutine(Slide(into, std::move(slots), speed));
}

qv::Routine LineDrawTutorial::Slide(std::vector<qv::Vec2> at, std::vector<int> slots, float speed) {
    std::vector<qv::Vec2>& line = node().line.points;
    // The line starts on the first token and its last point follows the hand.
    line = {at[0], at[0]};
    if (hand) {
        hand->localPosition = at[0];
        hand->SetActive(true);
    }
    std::vector<int> drawn{slots[0]};
    if (textPreview) {
        textPreview->FadeIn();
        textPreview->SetActive(true);
        textPreview->SetIndexes(drawn);
    }
    if (pan) pan->HighlightSlots(drawn);  // the tiles light as under a finger
    co_await qv::WaitForSeconds(kHoldBefore);
    qv::Vec2 position = at[0];
    for (size_t target = 1; target < at.size();) {
        co_await qv::NextFrame();
        const float step =
            speed * PanGeometry::kWorldUnit * static_cast<float>(engine().time().deltaTime());
        const qv::Vec2 to = at[target];
        const float left = qv::Distance(position, to);
        if (left <= step) {
            position = to;
            line.back() = to;
            drawn.push_back(slots[target]);
            if (textPreview) textPreview->SetIndexes(drawn);
            if (pan) pan->HighlightSlots(drawn);
            // Arrived: the line keeps this corner while more tokens follow.
            if (++target < at.size()) line.push_back(to);
        } else {
            position = position + (to - position) * (step / left);
            line.back() = position;
        }
        if (hand) hand->localPosition = position;
    }
    if (textPreview) textPreview->SetAnswerColor();
    co_await qv::WaitForSeconds(kHoldAfter);
    if (pan) pan->HighlightSlots({});
    if (textPreview) {
        TextPreview* preview = textPreview;
        // Cleared once faded: a leftover text would be judged at the next release.
        engine().tweens().Fade(preview->node(), 1, 0, kPreviewFade,
                               [preview] { preview->ClearText(); });
    }
    running_ = false;
    if (tutorialScript) tutorialScript->OnDemonstrationDone();
}

void LineDrawTutorial::HideLine() {
    if (node().live()) node().line.points.clear();
}

void LineDrawTutorial::Stop() {
    StopAllCoroutines();
    if (running_ && pan) pan->HighlightSlots({});
    if (running_ && textPreview) {
        textPreview->ClearText();
        textPreview->node().alpha = 0;
    }
    running_ = false;
    HideLine();
    if (hand) hand->SetActive(false);
}

void LineDrawTutorial::OnDisable() {
    running_ = false;
}
