// Board construction: the record to cells, numbering, clues, and the fresh-or-restore decision.
#include "crossword/GridManager.h"

#include <algorithm>
#include <utility>

#include "coins/CurrencyController.h"
#include "crossword/LineDrawer.h"
#include "crossword/Pan.h"
#include "crossword/SingleCell.h"
#include "crossword/ZoomPanView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "session/GameManager.h"
#include "session/NoticePopUp.h"
#include "session/PreferenceKeys.h"
#include "session/Topics.h"
#include "ui/BackButtonManager.h"

namespace {

// Set in Awake and cleared in OnDestroy, so Instance() gives null before a board wakes and after
// it goes.
GridManager* instance = nullptr;

// A null node is skipped here and in SetText, so callers can pass scene references without
// checking them first.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
void SetText(qv::Node* node, const std::string& text) {
    if (node) node->text.value = text;
}

// The level cannot become a board: the player is told so, and leaves for the level list (Home
// from a challenge) instead of facing an empty board whose clock runs.
void TellUnbuildable(int levelNumber) {
    GameManager& gm = GameManager::Main();
    const std::string level = "Level " + std::to_string(levelNumber);
    const std::string topic = gm.currentIndex.empty() ? "this topic" : gm.currentIndex;
    NoticePopUp::Notify("Cannot open " + level,
                        level + " of " + topic + " is damaged and cannot be played.", [] {
                            // The callback captures nothing and fetches the manager again, so it
                            // depends neither on this function's locals nor on the board that
                            // raised the notice.
                            GameManager& g = GameManager::Main();
                            g.openedPanels = false;
                            g.isGameBegin = 1;
                            if (g.isChallengeMode) {
                                // Cleared before the scene change, so the next level opened is not
                                // taken for a challenge.
                                g.isChallengeMode = false;
                                qv::Engine::Get().scenes().LoadScene(1);
                                return;
                            }
                            g.returnToLevelList = true;
                            qv::Engine::Get().scenes().LoadScene("library");
                        });
}

}  // namespace

GridManager* GridManager::Instance() {
    return instance;
}

bool GridManager::IsMemoryMode() const {
    // Any non-zero stored difficulty counts as memory mode. Awake stores 0 for a challenge, which
    // makes this false there.
    return Prefs::Get(PrefKeys::difficulty) != 0;
}

bool GridManager::IsMathsTopic() const {
    return Topics::IsMaths(GameManager::Main().currentTopicIndex);
}

bool GridManager::IsChallenge() const {
    // Challenge mode alone decides: an id left behind by an earlier challenge must not change an
    // ordinary level.
    return GameManager::Main().isChallengeMode;
}

bool GridManager::AnsweringChallenge() const {
    const GameManager& gm = GameManager::Main();
    return gm.isChallengeMode && gm.ChallengeID > 0;
}

// Row and column count from 0 and the list is row by row: with gridSize 10, row 2 and column 3
// give index 23. Both are checked before the sum, since column 10 of row 2 would otherwise land on
// index 30, the first cell of row 3. The check against the list's size covers a build in progress,
// when gridSize is already set but the cells are still being added.
SingleCell* GridManager::CellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= gridSize || column >= gridSize) return nullptr;
    const size_t i = static_cast<size_t>(row * gridSize + column);
    return i < currentPuzzleCells.size() ? currentPuzzleCells[i] : nullptr;
}

// Names are the one-based "row-column" that BuildTheGrid assigns, so "3-4" is the cell CellAt(2,
// 3) returns.
SingleCell* GridManager::CellByName(std::string_view name) const {
    qv::Node* n = board ? board->Find(name) : nullptr;
    return n ? n->GetComponent<SingleCell>() : nullptr;
}

// The lookup goes by position, not by comparing puzzleIndex: number 5 reads entry 4. It therefore
// needs the starts listed in number order from 1 without gaps. Number 0, the value
// selectedWordPuzzleIndex is reset to, gives null. NumberTheCells refills the vector, so a
// returned pointer must not be kept across a rebuild.
const GridManager::FoundPuzzle* GridManager::FoundFor(std::int32_t number) const {
    if (number < 1 || static_cast<size_t>(number) > FoundPuzzles.size()) return nullptr;
    return &FoundPuzzles[static_cast<size_t>(number - 1)];
}

GridManager::FoundPuzzle* GridManager::FoundFor(std::int32_t number) {
    // Casting the const away is allowed because this overload runs on a non-const board, whose
    // entries are themselves not const.
    return const_cast<FoundPuzzle*>(std::as_const(*this).FoundFor(number));
}

void GridManager::SetClueAreaVisible(bool visible) {
    SetShown(descriptionBackground, visible);
    if (description) description->alpha = visible ? 1.0f : 0.0f;
    // In memory mode an empty place says why it is empty.
    SetShown(clueHiddenNotice, !visible && IsMemoryMode() && !GameManager::Main().isChallengeMode);
}

void GridManager::ShowGivenLetters() {
    for (SingleCell* cell : currentPuzzleCells) {
        if (cell->blocked || !cell->isHint || cell->inputValue.empty()) continue;
        cell->SetValueColor(solvedColor);
        cell->ShowValue();
    }
}

bool GridManager::ClueAreaVisible() const {
    // Reads back both things SetClueAreaVisible changes. Without a background node the area counts
    // as hidden; without a text node the background alone decides.
    return descriptionBackground && descriptionBackground->activeSelf() &&
           (!description || description->alpha > 0);
}

// ------------------------------------------------------------------------------------ lifecycle

void GridManager::Awake() {
    instance = this;
    GameManager& gm = GameManager::Main();
    // Board start-up: the challenge count-down starts from the time to beat.
    timer = static_cast<float>(gm.ChallengeTime);
    challengetime = gm.ChallengeTime;
    isComplete = false;
    negativeScore = false;
    negativeTimer = 0;
    isfilling = false;

    if (!gm.isChallengeMode) {
        SetShown(videoHint, true);
        SetShown(hint, true);
        SetText(topicText, ": " + gm.currentIndex);
        if (IsMemoryMode()) {
            SetText(modeText, "MEMORY");
            SetClueAreaVisible(false);
        } else {
            SetText(modeText, "NORMAL");
        }
    }
    // These two lines set the buttons of an ordinary level; the challenge branch below reverses
    // them, so it has to come after.
    SetShown(challengeBackButton, false);
    SetShown(pauseButton, true);
    if (gm.isChallengeMode) {
        SetShown(pauseButton, false);
        SetShown(challengeBackButton, true);
        SetShown(videoHint, false);
        SetShown(hint, false);
        SetShown(timerText, true);
        SetText(topicText, ": " + gm.currentIndex);
        SetClueAreaVisible(true);
        SetText(modeText, "NORMAL");
        // IsMemoryMode reads this stored preference, so writing 0 makes the checks that follow
        // treat the challenge as normal mode.
        Prefs::Set(PrefKeys::difficulty, 0);
    }
    const bool maths = IsMathsTopic();
    SetShown(keyboardLetters, !maths);
    SetShown(keyboardDigits, maths);
    ShowScore(gm.total_coins);
}

void GridManager::OnEnable() {
    backKey_.Register();
    // The callback captures this board, so the listener id is kept and OnDisable must unsubscribe
    // with it before the board goes away.
    balanceListener_ =
        CurrencyController::onBalanceChanged().Subscribe([this] { RefreshBalance(); });
    negativeScore = false;
    checkTimer = false;
}

void GridManager::OnDisable() {
    backKey_.Remove();
    CurrencyController::onBalanceChanged().Unsubscribe(balanceListener_);
}

void GridManager::OnDestroy() {
    *alive_ = false;
    // Only the board still registered clears the pointer. If another board has already woken and
    // taken its place, destroying this one must leave that registration alone.
    if (instance == this) instance = nullptr;
}

void GridManager::Start() {
    XMLParser& loader = XMLParser::Instance();
    if (const XMLParser::aPuzzle* chosen = loader.PuzzleToLoad()) {
        // The record is copied, so the board works from its own puzzle even if the loader's list
        // changes later.
        currentPuzzle = *chosen;
    } else {
        // puzzleToLoad counts from 0 while players see levels from 1, so index 2 reads as level 3.
        // Leaving buildError filled also keeps Update from running the clock.
        buildError = "no level " + std::to_string(loader.puzzleToLoad + 1) + " among " +
                     std::to_string(loader.puzzles.size()) + " loaded levels";
        qv::Log("board: " + buildError);
        TellUnbuildable(loader.puzzleToLoad + 1);
        return;
    }
    SetText(levelText, "LEVEL " + std::to_string(loader.puzzleToLoad + 1));
    // Must follow the level text being set, because the topic's position is measured from that
    // text's width.
    PlaceTopicAfterLevel();
    GameManager::Main().openedPanels = false;
    // The board is built later, in the coroutine, so nothing in Start can count on cells being
    // there. BuildBoard reports its own failures, which is why the coroutine ignores its result.
    StartCoroutine(CreateLetterForCells());
}

void GridManager::PlaceTopicAfterLevel() {
    // One line reads "LEVEL 3 : English Easy": the topic starts where the level's text ends and
    // keeps the room it had up to its right end.
    if (!levelText || !topicText || !levelText->live()) return;
    const qv::Text& level = levelText->text;
    // A node's position is its centre, so half the width is taken off to get the left edge. With
    // the level label at x -100, 200 wide, and its text 90 wide, the topic starts at -200 + 90 +
    // 14 = -96. A topic centred at 100 and 300 wide ends at 250, so it becomes 346 wide, centred
    // at 77.
    const float levelLeft = levelText->localPosition.x - levelText->size.x * 0.5f;
    const float levelWidth = std::min(
        levelText->size.x, engine().textMeasurer().Width(level.value, level.fontSize, level.bold));
    // Taken before the topic is resized. The new size and centre keep this same edge, so calling
    // the method again does not make the label drift.
    const float right = topicText->localPosition.x + topicText->size.x * 0.5f;
    const float left = levelLeft + levelWidth + kTitleGap;
    // With no room left after the level text, the topic keeps its old place instead of getting a
    // zero or negative width.
    if (left >= right) return;
    topicText->size.x = right - left;
    topicText->localPosition.x = (left + right) * 0.5f;
}

qv::Routine GridManager::CreateLetterForCells() {
    co_await qv::EndOfFrame();
    BuildBoard();
}

// --------------------------------------------------------------------------------- construction

bool GridManager::BuildBoard() {
    BoardLayout layout;
    // On failure the layout is not used and no cell is touched; buildError carries the reason to
    // the log and to Update.
    if (!BuildBoardLayout(currentPuzzle, IsMathsTopic(), layout, &buildError)) {
        qv::Log("board: cannot open the level: " + buildError);
        SetShown(LoadingLevels, false);
        SetShown(lineDrawerNode, false);
        TellUnbuildable(XMLParser::Instance().puzzleToLoad + 1);
        return false;
    }
    // Both arrays have 100 entries, enough for a 10 x 10 grid, and the loop runs over the layout's
    // tokens, so a layout must not hold more than 100. Clearing first keeps a smaller board from
    // showing leftovers of a larger one.
    currentLetter = {};
    predefinedLetter = {};
    for (size_t i = 0; i < layout.tokens.size(); ++i) {
        currentLetter[i] = layout.tokens[i];
        predefinedLetter[i] = layout.given[i] ? 1 : 0;
    }
    BuildTheGrid(layout);
    if (!buildError.empty()) {  // the grid has no cells to show
        SetShown(lineDrawerNode, false);
        TellUnbuildable(XMLParser::Instance().puzzleToLoad + 1);
        return false;
    }
    // Set only after BuildTheGrid returns. That call also selects the first cell or restores
    // progress, so code reached from there still sees the value from before.
    built = true;
    return true;
}

void GridManager::BuildTheGrid(const BoardLayout& layout) {
    // A board built again forgets the cells of the previous build.
    selectedCell = typingCell = nullptr;
    selectedWordCells.clear();
    prevSelectedWordCells.clear();
    selectionHistory.clear();
    selectedWordPuzzleIndex = 0;
    // Cells refill from this record in their start step, so one left from an earlier build would
    // put old values into the new cells.
    restoredRecord_.reset();
    cellsTraced.clear();
    startingCellData.clear();
    SetShown(InteractionControl, false);
    lastIndexTraced = 0;
    SetShown(lineDrawerNode, true);

    game.word = currentPuzzle.letters.value_or("");
    if (pan) {
        pan->mathsTopic = IsMathsTopic();
        pan->ReturnLetters(game);
    }

    gridSize = layout.size;
    usedGridCell = nullptr;
    // The side must match exactly; there is no nearest size. The loop does not stop at a match, so
    // if two entries share a side, the later one is used.
    for (const GridCellSizes& entry : GridCoreInfo) {
        if (entry.gridRange == gridSize) {
            usedGridCell = entry.cellTemplate;
            usedGridCellSize = entry.cellSize;
        }
    }
    // BuildTheGrid returns nothing, so filling buildError is how BuildBoard learns that it stopped
    // here, before any old cell is destroyed.
    if (!usedGridCell || !board) {
        buildError = "no cell template for a " + std::to_string(gridSize) + " x " +
                     std::to_string(gridSize) + " grid";
        qv::Log("board: " + buildError);
        return;
    }

    // The board is scaled by the screen's shape (our canvas is always 9:16).
    const float aspect = qv::kCanvasHeight / qv::kCanvasWidth;
    // A 9:16 canvas has an aspect of about 1.78, so the first case applies and the scale is 0.965.
    const float boardScale = aspect >= 1.7f ? 0.965f : (aspect >= 1.5f ? 1.0f : 0.84f);
    if (zoomPanView) {
        zoomPanView->baseScale = boardScale;
        zoomPanView->Zoom(0);
    } else {
        board->scale = {boardScale, boardScale};
    }
    // Cells are placed from the top-left one; the board's origin centres the grid.
    const float half = usedGridCellSize * static_cast<float>(gridSize - 1) * 0.5f;
    board->localPosition = {-half, half};

    // The board's nodes own the cells and this list only points at them, so it is emptied right
    // after. The selection lists were cleared above for the same reason.
    for (SingleCell* old : currentPuzzleCells)
        old->node().Destroy();
    currentPuzzleCells.clear();
    // Rows outside and columns inside give the row-by-row order that CellAt and the layout's
    // arrays index by.
    for (int r = 0; r < gridSize; ++r) {
        for (int c = 0; c < gridSize; ++c) {
            const size_t i = static_cast<size_t>(r * gridSize + c);
            // A blocked cell shows nothing: a bare node of the cell's size, not a template copy.
            std::unique_ptr<qv::Node> copy;
            if (layout.blocked[i]) {
                // This node has no "valueText" or "glow" child, so both pointers stay null for a
                // blocked cell; that is why they are tested before use below.
                copy = std::make_unique<qv::Node>(std::string(), qv::NodeKind::Button);
                copy->size = usedGridCell->size;
            } else {
                copy = usedGridCell->Clone();
            }
            copy->SetName(std::to_string(r + 1) + "-" + std::to_string(c + 1));
            copy->SetActive(true);
            copy->scale = {1, 1};
            copy->localPosition = {usedGridCellSize * static_cast<float>(c),
                                   -usedGridCellSize * static_cast<float>(r)};
            qv::Node& cellNode = board->AddChild(std::move(copy));
            auto& cell = cellNode.AddComponent<SingleCell>();
            // The cell is a component of the same node that holds this handler, so the captured
            // reference lasts as long as the button does.
            cellNode.control.onClick = [&cell] { cell.OnSetAsSelectedCell(); };
            cell.valueText = cellNode.Find("valueText");
            cell.glow = cellNode.Find("glow");
            cell.SetIndex(static_cast<int>(i));
            // Both orders count from 1, so code that goes back to CellAt must subtract 1, as
            // MoveTypingCell does.
            cell.cellAcrossOrder = c + 1;
            cell.cellDownOrder = r + 1;
            cell.defaultValue = layout.tokens[i];
            cell.fontSize =
                cell.valueText ? static_cast<std::int32_t>(cell.valueText->text.fontSize) : 0;
            if (layout.given[i]) {
                // A given cell holds its solution as its value from the start, but its text is
                // cleared just below. The letter appears only when something calls ShowValue, such
                // as ShowGivenLetters.
                cell.inputValue = layout.tokens[i];
                cell.isHint = true;
            }
            if (cell.valueText) {
                cell.valueText->text.value.clear();
                cell.valueText->text.fontSize = static_cast<float>(cell.fontSize);
            }
            if (layout.blocked[i]) {
                cell.blocked = true;
                cellNode.visual.color = qv::Color::Black().WithAlpha(0);
                cellNode.control.interactable = false;
                if (cell.glow) cell.glow->SetActive(false);
            } else {
                cellNode.visual.color = plainColor;
            }
            currentPuzzleCells.push_back(&cell);
        }
    }
    currentStatistics.puzzleNumer = layout.puzzleNumber;
    // Besides numbering, this attaches the clues and starts or restores play, so the cell list
    // must be complete by now.
    NumberTheCells(layout);
    totalWordCount = layout.totalWordCount;
}

void GridManager::NumberTheCells(const BoardLayout& layout) {
    SetShown(LoadingLevels, true);
    FoundPuzzles.clear();
    for (size_t i = 0; i < currentPuzzleCells.size(); ++i) {
        SingleCell& cell = *currentPuzzleCells[i];
        cell.numbered = true;
        cell.isAcrossStartWord = layout.acrossStart[i];
        cell.isDownStartWord = layout.downStart[i];
        cell.SetNumber(layout.numbers[i]);
    }
    // Entries are added in the order of layout.starts. FoundFor and the clue step below both find
    // them by that position, so nothing may be skipped or sorted here.
    for (const BoardLayout::Start& s : layout.starts) {
        FoundPuzzle found;
        found.startingCell = currentPuzzleCells[static_cast<size_t>(s.cell)];
        found.puzzleIndex = s.number;
        found.isAcross = layout.acrossStart[static_cast<size_t>(s.cell)];
        found.isDown = layout.downStart[static_cast<size_t>(s.cell)];
        FoundPuzzles.push_back(found);
    }
    CheckedAndSettAllPuzzlesDataFromXML(layout);

    const GameManager& gm = GameManager::Main();
    // Challenges and the tutorial begin on an empty board, so saved progress of the same level is
    // not applied to them.
    if (IsChallenge() || gm.tutorialInProgress) {
        StartFresh();
        return;
    }
    ApplyRestore();
}

void GridManager::CheckedAndSettAllPuzzlesDataFromXML(const BoardLayout& layout) {
    if (FoundPuzzles.empty()) return;
    for (size_t k = 0; k < layout.starts.size() && k < FoundPuzzles.size(); ++k) {
        const BoardLayout::Start& s = layout.starts[k];
        FoundPuzzle& found = FoundPuzzles[k];
        found.acrossPrimaryClue = s.acrossClue;
        found.downPrimaryClue = s.downClue;
        // The flags are combined, so a direction known from either the grid or the start entry is
        // kept: a cell marked only across, whose entry says down, ends up with both.
        found.isAcross = found.isAcross || s.isAcross;
        found.isDown = found.isDown || s.isDown;
    }
}

void GridManager::StartFresh() {
    IsAutomicSelection();
    OnDefineAllWords();
}

void GridManager::IsAutomicSelection() {
    if (!isAutoSelectFirstPuzzle) {
        // Nothing selects a cell, so nothing else would lift the overlay.
        SetShown(LoadingLevels, false);
        return;
    }
    for (SingleCell* cell : currentPuzzleCells) {
        if (!cell->blocked) {
            // Cells are in row order, so this picks the leftmost open cell of the topmost row that
            // has one. A board with only blocked cells falls through and lifts the overlay itself.
            OnSetSelectedCell(cell);
            return;
        }
    }
    SetShown(LoadingLevels, false);
}

void GridManager::Update() {
    // A level that could not become a board has no clock.
    if (!buildError.empty()) return;
    TickClock(static_cast<float>(engine().time().deltaTime()));
    // The clock shows whole seconds: the game need not wake before the next one.
    if (const double next = SecondsToNextClockTick(); next > 0) WakeAfter(next);
}
