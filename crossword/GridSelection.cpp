// Selection, judging drawn words, revealing words, typed letters and moving on.
#include "crossword/GridManager.h"

#include "crossword/InputKeyboard.h"
#include "crossword/SingleCell.h"
#include "crossword/TextPreview.h"
#include "crossword/ZoomPanView.h"
#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace {

constexpr double kRevealStep = 0.25;   // between two cells of a revealed word
constexpr double kRevealSettle = 0.2;  // after the last cell
constexpr double kTouchBlock = 1.0;    // taps on the board wait this long after a selection

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

bool Empty(const SingleCell* cell) {
    return cell->inputValue.empty();
}

}  // namespace

// ------------------------------------------------------------------------------------ selection

void GridManager::SetDirection(bool across) {
    acrossSelecion = across;
    if (acrossSelectionToggle) acrossSelectionToggle->SetIsOn(across, /*notify=*/false);
    ShowDirection();
}

void GridManager::ShowDirection() {
    // The switch names the direction it selects in, so the player reads it at a glance.
    qv::Node* caption = directionText ? directionText : acrossSelectionToggle;
    if (caption) caption->text.value = acrossSelecion ? "Across" : "Down";
}

void GridManager::WalkRun(SingleCell* cell, bool across, std::vector<SingleCell*>& run) const {
    run.clear();
    const int row = cell->cellDownOrder - 1;
    const int column = cell->cellAcrossOrder - 1;
    const int dr = across ? 0 : 1;
    const int dc = across ? 1 : 0;
    int r = row, c = column;
    while (true) {  // back to the start of the run
        SingleCell* before = CellAt(r - dr, c - dc);
        if (!before || before->blocked) break;
        r -= dr;
        c -= dc;
    }
    for (SingleCell* at = CellAt(r, c); at && !at->blocked; at = CellAt(r, c)) {
        run.push_back(at);
        r += dr;
        c += dc;
    }
}

void GridManager::OnSetSelectedCell(SingleCell* cell) {
    if (!cell || cell->blocked) return;
    // Digits typed but not committed belong to the cell being left.
    if (InputKeyboard* keyboard = InputKeyboard::Instance()) keyboard->CancelPending();
    SetShown(LoadingLevels, false);
    if (IsMemoryMode()) SetClueAreaVisible(false);

    for (SingleCell* c : currentPuzzleCells)
        if (!c->blocked) c->SetBackground(plainColor);
    selectedCell = cell;

    if (selectedWordPuzzleIndex == 0 && !FoundPuzzles.empty() && !FoundPuzzles.front().isAcross)
        SetDirection(false);

    std::vector<SingleCell*> run;
    WalkRun(cell, acrossSelecion, run);
    for (SingleCell* c : run)
        c->SetBackground(c == cell ? selectedPrimary : selectedSecondary);
    if (zoomPanView) zoomPanView->OnAutoPanTo(cell->node().WorldPosition());

    selectedWordCells = run;
    if (selectedWordCells.size() == 1 && !flippingSingleRun_) {
        // A one-cell run: the word runs the other way. A cell alone in both directions stays a
        // one-cell word rather than flipping for ever.
        flippingSingleRun_ = true;
        SetDirection(!acrossSelecion);
        OnChangeSelectionType();
        flippingSingleRun_ = false;
        return;
    }

    // The word's number: that of its first numbered cell.
    selectedWordPuzzleIndex = 0;
    for (SingleCell* c : selectedWordCells) {
        if (c->cellNumeredWith != 0) {
            selectedWordPuzzleIndex = c->cellNumeredWith;
            if (selectionHistory.empty() ||
                selectionHistory.back()->cellNumeredWith != c->cellNumeredWith)
                selectionHistory.push_back(c);
            break;
        }
    }

    selectedCell = selectedWordCells.front();
    // Typing starts at the first empty cell the player may fill, else the first such cell.
    typingCell = nullptr;
    for (SingleCell* c : selectedWordCells)
        if (!typingCell && !c->isHint && c->inputValue.empty()) typingCell = c;
    for (SingleCell* c : selectedWordCells)
        if (!typingCell && !c->isHint) typingCell = c;
    if (!typingCell) typingCell = selectedCell;
    // The current cell's colour marks where the next typed token goes.
    if (typingCell != cell)
        for (SingleCell* c : selectedWordCells)
            c->SetBackground(c == typingCell ? selectedPrimary : selectedSecondary);
    if (selectedWordPuzzleIndex != 0) CheckHasPurchased();
    for (SingleCell* c : prevSelectedWordCells)
        c->SetGlow(false);
    for (SingleCell* c : selectedWordCells)
        c->SetGlow(true);
    prevSelectedWordCells = selectedWordCells;

    CancelInvoke("LetTouchesThrough");
    Invoke("LetTouchesThrough", kTouchBlock, [this] { SetShown(InteractionControl, false); });
    UpdateTheKeyboardInputCells();
}

void GridManager::OnChangeSelectionType() {
    if (acrossSelectionToggle) acrossSelecion = acrossSelectionToggle->control.isOn;
    ShowDirection();
    if (selectedCell) OnSetSelectedCell(selectedCell);
}

bool GridManager::SelectedWordFull() const {
    for (const SingleCell* c : selectedWordCells)
        if (Empty(c)) return false;
    return !selectedWordCells.empty();
}

bool GridManager::SelectedWordSolved() const {
    for (const SingleCell* c : selectedWordCells)
        if (c->inputValue != c->defaultValue) return false;
    return !selectedWordCells.empty();
}

void GridManager::MarkSelectedWordComplete() {
    if (selectedWordCells.empty()) return;
    SingleCell* first = selectedWordCells.front();
    if (!acrossSelecion) {
        if (first->isDownStartWord && !first->isDownCompleted) first->isDownCompleted = true;
    } else {
        if (first->isAcrossStartWord && !first->isOnce) first->isOnce = true;
    }
}

void GridManager::UpdateTheKeyboardInputCells() {
    const GameManager& gm = GameManager::Main();
    if (!gm.isChallengeMode && !gm.tutorialInProgress)
        SaveGameState::Instance().SaveData(ProgressRecord());
    UpdateGameState();
    OnUpdateTheClue(true);
    // Only a word whose every letter is right is done: a word typed full with a wrong letter
    // stays selectable, so that the pan, a hint or the keyboard can still put it right.
    if (SelectedWordSolved()) {
        if (isComplete) return;
        // The word is done: its flag goes on first, so that the crossing word's check does not
        // send the selection straight back here.
        MarkSelectedWordComplete();
        OnMoveToTheNextWord();
    } else {
        hintButtonPressed = false;
    }
}

void GridManager::OnUpdateTheClue(bool) {
    const FoundPuzzle* found = FoundFor(selectedWordPuzzleIndex);
    std::string text;
    if (found) {
        const std::optional<std::string>& clue =
            (acrossSelecion && found->isAcross) ? found->acrossPrimaryClue : found->downPrimaryClue;
        if (IsMathsTopic())
            text = clue.value_or("");
        else
            text = std::to_string(found->puzzleIndex) + ". " + clue.value_or("");
    }
    if (clueDisplay) clueDisplay->text.value = text;
}

// -------------------------------------------------------------------------------------- answers

void GridManager::CheckAnswer(const std::vector<std::string>& tokens) {
    if (tokens.size() == selectedWordCells.size() && !tokens.empty() && !isfilling) {
        bool match = true;
        for (size_t i = 0; i < tokens.size(); ++i)
            if (selectedWordCells[i]->defaultValue != tokens[i]) match = false;
        if (match) {
            if (textPreview) {
                textPreview->SetAnswerColor();
                // The word flies from the pan to its cells.
                const qv::Vec2 first = selectedWordCells.front()->node().WorldPosition();
                const qv::Vec2 last = selectedWordCells.back()->node().WorldPosition();
                textPreview->FlyTowards((first + last) * 0.5f);
            }
            UpdateSingleCellForWords();
            OnGiveHintWord();
            if (AudioManager* audio = AudioManager::Instance()) audio->WordComplete();
        } else if (textPreview) {
            textPreview->SetWrongColor();
        }
    }
    if (textPreview) textPreview->FadeOut();
}

void GridManager::OnGiveHintWord() {
    if (IsMemoryMode()) SetClueAreaVisible(true);
    SetShown(InteractionControl, true);
    StartCoroutine(RevealWord(selectedWordCells, acrossSelecion));
}

qv::Routine GridManager::RevealWord(std::vector<SingleCell*> word, bool across) {
    isfilling = true;
    SetShown(hintPopup, false);
    if (word.empty()) {
        isfilling = false;
        co_return;
    }
    for (size_t c = 0; c < word.size(); ++c) {
        SingleCell* cell = word[c];
        if (c == 0) {
            if (!across) {
                if (cell->isDownStartWord && !cell->isDownCompleted) cell->isDownCompleted = true;
            } else if (cell->isAcrossStartWord && !cell->isOnce) {
                cell->isOnce = true;
            }
        }
        if (cell->isHint) continue;
        cell->PlayFillEffects();
        cell->isHint = true;
        cell->inputValue = cell->defaultValue;
        cell->SetValueColor(solvedColor);
        cell->ShowValue();
        if (c == 0) lastIndexTraced = cell->Index();
        co_await qv::WaitForSeconds(kRevealStep);
    }
    co_await qv::WaitForSeconds(kRevealSettle);
    isfilling = false;
    UpdateTheKeyboardInputCells();
}

// ---------------------------------------------------------------------------------- typed input

SingleCell* GridManager::TypingTarget() const {
    SingleCell* target = typingCell ? typingCell : selectedCell;
    if (target && target->isHint) {  // filled by a hint since: the next open cell takes it
        for (SingleCell* c : selectedWordCells) {
            if (!c->isHint) return c;
        }
    }
    return target;
}

void GridManager::PreviewTypedToken(const std::string& digits) {
    if (previewCell_) previewCell_->ShowValue();
    previewCell_ = nullptr;
    SingleCell* target = TypingTarget();
    if (digits.empty() || !target || target->isHint || isComplete || !target->valueText) return;
    target->valueText->text.value = digits;
    previewCell_ = target;
}

void GridManager::OnKeyboardInputValue(const std::string& token) {
    if (previewCell_) previewCell_->ShowValue();
    previewCell_ = nullptr;
    SingleCell* target = TypingTarget();
    if (target && !target->isHint && !isComplete) {
        target->inputValue = token;
        target->ShowValue();
        if (!displayErrorsOff && token != target->defaultValue) {
            target->SetValueColor(errorsColor);
        } else {
            target->SetValueColor(penFont ? penColor : pencilColor);
            target->isPencil = true;
        }
        // Advance to the next cell the player may type into; after the word's last one, the
        // word is done and the board moves on.
        size_t k = 0;
        for (size_t i = 0; i < selectedWordCells.size(); ++i)
            if (selectedWordCells[i] == target) k = i;
        SingleCell* next = nullptr;
        for (size_t i = k + 1; i < selectedWordCells.size(); ++i) {
            if (!selectedWordCells[i]->isHint) {
                next = selectedWordCells[i];
                break;
            }
        }
        if (next) {
            typingCell = next;
            for (SingleCell* c : selectedWordCells)
                c->SetBackground(c == next ? selectedPrimary : selectedSecondary);
        } else {
            MarkSelectedWordComplete();
            if (!isComplete) OnMoveToTheNextWord();
        }
    }
    OnCheckForCompletion();
}

void GridManager::OnChnageErrorDisplay() {
    if (errorToggle) displayErrorsOff = errorToggle->control.isOn;
    for (SingleCell* c : currentPuzzleCells) {
        if (c->blocked || c->inputValue == c->defaultValue) continue;
        if (displayErrorsOff)
            c->SetValueColor(c->isPencil ? pencilColor : penColor);
        else
            c->SetValueColor(c->isHint ? penColor : errorsColor);
    }
    UpdateTheKeyboardInputCells();
}

// ------------------------------------------------------------------------------------ moving on

void GridManager::OnMoveToTheNextWord() {
    if (IsMemoryMode()) SetClueAreaVisible(false);
    if (CountSolvedCells() == gridSize * gridSize && !isComplete) {
        StartCompletion();
    }
    if (!isComplete) {
        if (acrossSelecion)
            CheckDown();
        else
            CheckAcross();
    }
    hintButtonPressed = false;
}

void GridManager::CheckDown() {
    if (selectedCell && selectedCell->isDownStartWord && !selectedCell->isDownCompleted) {
        SetDirection(false);
        OnSetSelectedCell(selectedCell);
        return;
    }
    CheckForTheRemainingCells();
}

void GridManager::CheckAcross() {
    if (selectedCell && selectedCell->isAcrossStartWord && !selectedCell->isOnce) {
        SetDirection(true);
        OnSetSelectedCell(selectedCell);
        return;
    }
    CheckForTheRemainingCells();
}

void GridManager::CheckForTheRemainingCells() {
    const int last = gridSize * gridSize - 1;
    const int count = static_cast<int>(currentPuzzleCells.size());
    const bool fromTop = lastIndexTraced == 0 || lastIndexTraced == last ||
                         selectedWordPuzzleIndex == static_cast<std::int32_t>(FoundPuzzles.size());
    if (!fromTop) {
        for (int i = std::max(0, lastIndexTraced); i < count; ++i) {
            SingleCell* c = currentPuzzleCells[static_cast<size_t>(i)];
            if (!c->blocked && Empty(c)) {
                OnSetSelectedCell(c);
                return;
            }
        }
        lastIndexTraced = 0;
    }
    for (SingleCell* c : currentPuzzleCells) {
        if (!c->blocked && Empty(c)) {
            OnSetSelectedCell(c);
            return;
        }
    }
}
