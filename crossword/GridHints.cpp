// Hints: a letter of the selected word, or in memory mode first its clue, for 25 coins or a video.
#include "crossword/GridManager.h"

#include "coins/CoinCredit.h"
#include "crossword/SingleCell.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"

namespace {

// A hint starts at the popup and ends in GiveHint, reached either through the coin check or, for a
// video, without a charge. GiveHint reveals the clue first in memory mode, otherwise it writes one
// right letter into the selected word and then checks whether that solved it. Bought clues are
// remembered on the word's starting cell, from which CheckHasPurchased brings them back. The
// shared openedPanels flag keeps the popup from opening over another panel.
constexpr double kHintButtonRest = 0.5;

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Called after something has been revealed, so a hint that finds nothing to show costs nothing.
void Charge() {
    if (CoinCredit* credit = CoinCredit::Instance())
        credit->SetCoinsToServer(CoinUpdateType::LetterHint, GridManager::kHintCost);
    else
        qv::Log("hint: no coin service in this scene; the charge was not sent");
}

}  // namespace

void GridManager::OnHintBtnClick() {
    GameManager& gm = GameManager::Main();
    if (isfilling || gm.openedPanels || totalWordCount == 0) return;
    PlayTapSound();
    SetShown(hintPopup, true);
    gm.openedPanels = true;
}

void GridManager::OnCancelHintButton() {
    PlayTapSound();
    SetShown(hintPopup, false);
}

void GridManager::CheckHintPermission() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // At a cost of 25, a balance of 24 fails and 25 passes.
    if (gm.total_coins > kHintCost - 1) {
        OnGiveHintLetter();
        return;
    }
    gm.openedPanels = true;
    SetShown(insufficientPane, true);
}

void GridManager::OnCloseInsufficientPane() {
    PlayTapSound();
    SetShown(insufficientPane, false);
    SetShown(hintPopup, false);
    GameManager::Main().openedPanels = false;
}

void GridManager::OnGiveHintLetter() {
    GiveHint(/*charge=*/true);
}

void GridManager::OnGiveHintLetterForVideo() {
    GiveHint(/*charge=*/false);
}

void GridManager::GiveHint(bool charge) {
    SetShown(hintPopup, false);
    if (hint) {
        hint->control.interactable = false;
        // The button rests for half a second so a quick second press cannot buy another hint. The
        // pointer is tested again because the call runs later.
        Invoke("HintButtonBack", kHintButtonRest, [this] {
            if (hint) hint->control.interactable = true;
        });
    }
    GameManager::Main().openedPanels = false;

    FoundPuzzle* found = FoundFor(selectedWordPuzzleIndex);
    // Once the clue is shown, the next hint on this word falls through to the letter part.
    if (IsMemoryMode() && found && !found->isDiscriptionShown) {
        // Memory mode: the first hint on a word buys its clue in the selected direction.
        if (acrossSelecion)
            found->startingCell->HintPurchasedRows = true;
        else
            found->startingCell->HintPurchasedColumn = true;
        UpdateSingleCell();
        SetClueAreaVisible(true);
        found->isDiscriptionShown = true;
        if (charge) Charge();
        return;
    }

    // The first empty cell; in a word typed full, the first wrong letter instead.
    SingleCell* empty = nullptr;
    for (SingleCell* c : selectedWordCells) {
        if (c->inputValue.empty()) {
            empty = c;
            break;
        }
    }
    // Runs to any effect only when no cell was blank. For CAT, "C_X" gets its A and keeps the X,
    // while "CXT" has its X replaced.
    for (SingleCell* c : selectedWordCells) {
        if (!empty && !c->isHint && c->inputValue != c->defaultValue) empty = c;
    }
    if (!empty) return;  // nothing to reveal, nothing charged
    hintButtonPressed = true;
    empty->inputValue = empty->defaultValue;
    empty->SetValueColor(solvedColor);
    empty->ShowValue();
    empty->isHint = true;
    empty->PlayFillEffects();
    cellsTraced.push_back(empty->Index());
    UpdateSingleCell();
    if (empty == selectedWordCells.front()) lastIndexTraced = empty->Index();
    ConfirmTheHintsAndUpdate();
    if (charge) Charge();
}

// A revealed letter may be the word's last missing one, so the word is marked complete here as
// well.
void GridManager::ConfirmTheHintsAndUpdate() {
    if (!SelectedWordSolved()) return;
    MarkSelectedWordComplete();
    UpdateTheKeyboardInputCells();
}

void GridManager::CheckHasPurchased() {
    if (!IsMemoryMode()) return;
    FoundPuzzle* found = FoundFor(selectedWordPuzzleIndex);
    if (!found) return;
    // Cleared first, so a clue bought for the across word does not count as shown for the down
    // word from the same cell.
    found->isDiscriptionShown = false;
    const SingleCell* start = found->startingCell;
    if ((acrossSelecion && start->HintPurchasedRows) ||
        (!acrossSelecion && start->HintPurchasedColumn)) {
        SetClueAreaVisible(true);
        found->isDiscriptionShown = true;
    }
}
