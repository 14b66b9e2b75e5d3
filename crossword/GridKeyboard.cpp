// The desktop keyboard's moves on the board: erasing typed tokens, moving the current cell and
// switching direction where the cursor stands.
#include <algorithm>

#include "crossword/GridManager.h"
#include "crossword/InputKeyboard.h"
#include "crossword/SingleCell.h"

namespace {

bool InWord(const std::vector<SingleCell*>& word, const SingleCell* cell) {
    return std::find(word.begin(), word.end(), cell) != word.end();
}

}  // namespace

void GridManager::PlaceTypingCell(SingleCell* cell) {
    if (!cell || !InWord(selectedWordCells, cell)) return;
    if (InputKeyboard* keyboard = InputKeyboard::Instance()) keyboard->CancelPending();
    typingCell = cell;
    for (SingleCell* c : selectedWordCells)
        c->SetBackground(c == cell ? selectedPrimary : selectedSecondary);
}

void GridManager::OnKeyboardErase() {
    if (isComplete || selectedWordCells.empty()) return;
    SingleCell* at = typingCell ? typingCell : selectedCell;
    if (!at) return;
    // Backspace clears the current cell; on an empty one it steps back first, as in a text field.
    // Cells the game filled stay as they are and are stepped over.
    if (at->isHint || at->inputValue.empty()) {
        auto it = std::find(selectedWordCells.begin(), selectedWordCells.end(), at);
        SingleCell* before = nullptr;
        while (it != selectedWordCells.begin()) {
            --it;
            if (!(*it)->isHint) {
                before = *it;
                break;
            }
        }
        if (!before) return;
        at = before;
    }
    at->inputValue.clear();
    at->isPencil = false;
    at->ShowValue();
    PlaceTypingCell(at);
}

void GridManager::MoveTypingCell(int dRow, int dColumn) {
    SingleCell* from = typingCell ? typingCell : selectedCell;
    if (!from || (dRow == 0 && dColumn == 0)) return;
    const bool across = dColumn != 0;
    // An arrow across the selected word first turns to the word that runs its way here.
    if (across != acrossSelecion) {
        std::vector<SingleCell*> run;
        WalkRun(from, across, run);
        if (run.size() > 1) {
            SetDirection(across);
            OnSetSelectedCell(from);
            PlaceTypingCell(from);
            return;
        }
    }
    // Otherwise one step that way, over blocked cells, to the next letter cell.
    int row = from->cellDownOrder - 1 + dRow;
    int column = from->cellAcrossOrder - 1 + dColumn;
    SingleCell* to = nullptr;
    for (; row >= 0 && column >= 0 && row < gridSize && column < gridSize;
         row += dRow, column += dColumn) {
        SingleCell* c = CellAt(row, column);
        if (c && !c->blocked) {
            to = c;
            break;
        }
    }
    if (!to) return;
    if (!InWord(selectedWordCells, to)) OnSetSelectedCell(to);
    PlaceTypingCell(to);
}

void GridManager::SwitchDirectionAtCursor() {
    SingleCell* at = typingCell ? typingCell : selectedCell;
    if (!at) return;
    SetDirection(!acrossSelecion);
    OnSetSelectedCell(at);
    PlaceTypingCell(at);
}
