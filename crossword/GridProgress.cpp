// Saving the board's progress, and restoring it when the same level opens again.
#include "crossword/GridManager.h"

#include "crossword/SingleCell.h"
#include "platform/Engine.h"
#include "session/GameManager.h"

namespace {
constexpr double kRestoreCheckDelay = 1.0;
}

SaveData GridManager::ProgressRecord() const {
    const GameManager& gm = GameManager::Main();
    SaveData record;
    record.index = selectedWordPuzzleIndex;
    record.topicId = gm.currentTopicIndex;
    record.levelID = gm.player_chose_level;
    record.cellsFilled = cellsTraced;
    return record;
}

bool GridManager::SavesProgress() const {
    // Challenges are never saved; nor is a tutorial board, which must not replace a saved level.
    return !IsChallenge() && !GameManager::Main().tutorialInProgress;
}

void GridManager::UpdateGameState() {
    if (!SavesProgress()) return;
    startingCellData.clear();
    for (const FoundPuzzle& found : FoundPuzzles) {
        const SingleCell& c = *found.startingCell;
        startingCellData.push_back(
            {c.Index(), c.isOnce, c.isDownCompleted, c.HintPurchasedColumn, c.HintPurchasedRows});
    }
    SaveGameState::Instance().SaveStartingCellData(startingCellData);
}

void GridManager::UpdateSingleCell() {
    if (!SavesProgress()) return;
    SaveGameState::Instance().SaveData(ProgressRecord());
    UpdateGameState();
}

void GridManager::UpdateSingleCellForWords() {
    if (IsChallenge()) return;
    for (const SingleCell* c : selectedWordCells)
        cellsTraced.push_back(c->Index());
    if (!SavesProgress()) return;
    SaveGameState::Instance().SaveData(ProgressRecord());
    UpdateGameState();
}

void GridManager::ApplyRestore() {
    SaveGameState& saved = SaveGameState::Instance();
    restoredRecord_.reset();
    if (!saved.HasData()) {
        StartFresh();
        return;
    }
    const std::optional<SaveData> record = saved.LoadData();
    if (!record) {  // stored text that is no record counts as none
        StartFresh();
        return;
    }
    const GameManager& gm = GameManager::Main();
    if (record->topicId != gm.currentTopicIndex || record->levelID != gm.player_chose_level) {
        saved.DeleteState();
        StartFresh();
        return;
    }
    // Flags go to the numbered cells by position; a longer list (an older puzzle file) is
    // applied only as far as the board reaches.
    const std::vector<StartingCellStats> flags = saved.LoadStartingCellData();
    const bool memory = IsMemoryMode();
    for (size_t i = 0; i < flags.size() && i < FoundPuzzles.size(); ++i) {
        SingleCell& c = *FoundPuzzles[i].startingCell;
        c.isOnce = flags[i].horizontalDone;
        c.isDownCompleted = flags[i].verticalDone;
        if (memory) {
            c.HintPurchasedRows = flags[i].HorizontalHint;
            c.HintPurchasedColumn = flags[i].verticalHint;
        }
    }
    selectedWordPuzzleIndex = record->index;
    // Only indices of this board count; a stored list from elsewhere cannot reach past it.
    for (std::int32_t i : record->cellsFilled)
        if (i >= 0 && static_cast<size_t>(i) < currentPuzzleCells.size()) cellsTraced.push_back(i);
    restoredRecord_ = record;
    restoredRecord_->cellsFilled = cellsTraced;
    Invoke("OnCheckForCompletionBeforeEntering", kRestoreCheckDelay,
           [this] { OnCheckForCompletionBeforeEntering(); });
    OnDefineAllWords();
}

void GridManager::ReloadingPreviousLevel() {
    const FoundPuzzle* found = FoundFor(selectedWordPuzzleIndex);
    if (found) {
        SingleCell* start = found->startingCell;
        if ((start->isDownStartWord && !start->isDownCompleted) ||
            (start->isAcrossStartWord && !start->isOnce)) {
            OnSetSelectedCell(start);
            return;
        }
    }
    CheckForTheRemainingCells();
}
