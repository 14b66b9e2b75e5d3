// Saved progress: the stored forms, one save per mode, restore, deletion, unreadable text.
#include "tests/crossword/BoardFixture.h"

#include "crossword/SaveGameState.h"
#include "session/GameManager.h"

namespace {

using qvtest::BoardTest;
using qvtest::FixturePuzzle;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;

// Opens boards, draws words on them and reopens them, checking what reaches the preference store
// and what comes back. A save is two strings: a record of the current word and the filled cells,
// and a list of flags for the numbered cells. Both are kept per play mode, picked by the stored
// difficulty. Restoring has two steps: cells and flags return as the board opens, while the
// selection and the completion check follow about a second later, which is why tests look both
// before and after Settle(1.1).
class ProgressTest : public BoardTest {};

TEST_F(ProgressTest, StoredFormsAreExact) {
    Open(PuzzleXml(OpenGrid()), 0, 2);
    Draw({"B", "A", "T"});
    EXPECT_EQ(t.prefs.GetString("gamestaten"),
              R"({"index":1,"topicId":2,"levelID":0,"cellsFilled":[0,1,2]})");
    // One entry per numbered cell of the 3 x 3 grid in board order: 0, 1 and 2 from the top row,
    // then 3 and 6 from the left column. BAT starts at cell 0, so that entry alone has
    // horizontalDone set. The capital H in HorizontalHint is part of the stored form.
    EXPECT_EQ(t.prefs.GetString("statecelln"),
              R"([{"cellId":0,"horizontalDone":true,"verticalDone":false,"verticalHint":false,)"
              R"("HorizontalHint":false},{"cellId":1,"horizontalDone":false,"verticalDone":false,)"
              R"("verticalHint":false,"HorizontalHint":false},{"cellId":2,"horizontalDone":false,)"
              R"("verticalDone":false,"verticalHint":false,"HorizontalHint":false},{"cellId":3,)"
              R"("horizontalDone":false,"verticalDone":false,"verticalHint":false,)"
              R"("HorizontalHint":false},{"cellId":6,"horizontalDone":false,"verticalDone":false,)"
              R"("verticalHint":false,"HorizontalHint":false}])");
    EXPECT_FALSE(t.prefs.HasKey("gamestatem"));
    // A word solved again lists its cells again.
    grid().UpdateSingleCellForWords();
    // After BAT the selection is the down word through 0, 3 and 6. Its cells are appended although
    // 0 is already listed, so code that reads this list must accept duplicates.
    EXPECT_EQ(SaveGameState::Instance().LoadData()->cellsFilled,
              (std::vector<std::int32_t>{0, 1, 2, 0, 3, 6}));
}

TEST_F(ProgressTest, EachModeKeepsItsOwnSave) {
    Open(PuzzleXml(OpenGrid()));
    Draw({"B", "A", "T"});
    Open(PuzzleXml(OpenGrid()), 0, 5, 1);
    grid().OnGiveHintLetterForVideo();  // memory mode: buys a clue
    const auto normal = SaveGameState::Instance().LoadDataForSelection(0);
    const auto memory = SaveGameState::Instance().LoadDataForSelection(1);
    ASSERT_TRUE(normal && memory);
    EXPECT_EQ(normal->cellsFilled, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(memory->cellsFilled.empty());
    // Buying a clue sets a hint flag but fills no cell, so the memory record's filled list is
    // empty while its flag list holds a true value.
    EXPECT_NE(t.prefs.GetString("statecellm").find(R"("HorizontalHint":true)"), std::string::npos);
    EXPECT_FALSE(SaveGameState::Instance().LoadDataForSelection(2).has_value());
    // Back in normal mode the normal save is restored.
    Open(PuzzleXml(OpenGrid()), 0, 5, 0);
    EXPECT_EQ(Value("1-3"), "T");
}

TEST_F(ProgressTest, ReopeningRestoresSolvedCellsAndSelectsASecondLater) {
    Open(PuzzleXml(OpenGrid()));
    Draw({"B", "A", "T"});
    Draw({"B", "O", "W"});
    Cell("2-2").inputValue = "R";  // typed letters are not saved
    grid().UpdateTheKeyboardInputCells();
    Reopen();
    EXPECT_EQ(Value("1-2"), "A");
    EXPECT_EQ(Value("3-1"), "W");
    EXPECT_EQ(Value("2-2"), "");
    EXPECT_TRUE(Cell("1-1").isOnce);
    EXPECT_TRUE(Cell("1-1").isDownCompleted);
    EXPECT_TRUE(Cell("2-1").isHint);
    EXPECT_EQ(grid().cellsTraced, (std::vector<std::int32_t>{0, 1, 2, 0, 3, 6}));
    EXPECT_TRUE(grid().selectedWordCells.empty());  // nothing selected yet
    Settle(1.1);
    // The saved word's start cell (2) is selected in the board's first direction, across, where
    // BAT is full; the search goes on from the last restored cell.
    EXPECT_EQ(grid().selectedWordPuzzleIndex, 5);
    // The restored list ends with cell 6, which is 3-1, the start of word 5. Cells 7 and 8 are
    // still empty, so this word is open and gets chosen.
    EXPECT_EQ(SelectedWord(), "3-1 3-2 3-3");
}

TEST_F(ProgressTest, ASavedBoardThatIsCompleteCompletesASecondAfterOpening) {
    Open(PuzzleXml(OpenGrid()));
    SaveData record;
    record.cellsFilled = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    record.topicId = 5;
    SaveGameState::Instance().SaveData(record);
    Reopen();
    EXPECT_FALSE(grid().isComplete);
    Settle(1.1);
    EXPECT_TRUE(grid().isComplete);
}

TEST_F(ProgressTest, AnotherLevelReplacesTheSave) {
    std::vector<FixturePuzzle> two(2, OpenGrid());
    two[1].tag = "fixture-02";
    Open(PuzzleXml(two), 0);
    Draw({"B", "A", "T"});
    // Level 1 does not match the stored levelID 0, so the BAT save must not fill this board.
    Open(PuzzleXml(two), 1);
    EXPECT_EQ(Value("1-1"), "");
    const auto record = SaveGameState::Instance().LoadData();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->levelID, 1);  // deleted, then the new board's first selection saved
    EXPECT_TRUE(record->cellsFilled.empty());
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
}

TEST_F(ProgressTest, UnreadableSavesCountAsNone) {
    for (const char* text : {"not json", "{\"index\":1}", "[1,2]", "",
                             R"({"index":"1","topicId":5,"levelID":0,"cellsFilled":[]})",
                             R"({"index":1,"topicId":5,"levelID":0,"cellsFilled":[1.5]})"}) {
        t.prefs.SetString("gamestaten", text);
        t.prefs.SetString("statecelln", "{broken");
        Open(PuzzleXml(OpenGrid()));
        EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3") << text;  // a fresh start
        // Opening makes a first selection, which writes a new record over the unreadable text, so
        // a readable one is found here.
        EXPECT_TRUE(SaveGameState::Instance().LoadData().has_value()) << text;
    }
    EXPECT_TRUE(SaveGameState::Instance().LoadStartingCellData().size() == 5);
}

TEST_F(ProgressTest, StoredListsFromAnotherPuzzleDoNotReachPastTheBoard) {
    Open(PuzzleXml(OpenGrid()));
    SaveData record;
    record.topicId = 5;
    record.index = 40;
    record.cellsFilled = {1, 99, -3};
    SaveGameState::Instance().SaveData(record);
    // All twelve entries carry cellId 0, yet 3-1 gets its flag below: entries are matched by their
    // position in the list, and the seven beyond the five numbered cells have nowhere to go.
    std::vector<StartingCellStats> flags(12, StartingCellStats{0, true, false, false, false});
    SaveGameState::Instance().SaveStartingCellData(flags);
    Reopen();
    EXPECT_EQ(grid().cellsTraced, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Value("1-2"), "A");
    EXPECT_TRUE(Cell("3-1").isOnce);  // the fifth numbered cell: flags as far as the board goes
    Settle(1.1);
    EXPECT_FALSE(grid().selectedWordCells.empty());
}

TEST(SaveGameStateTest, StoredFormsRoundTrip) {
    SaveData record{4, 2, 7, {0, 1, 2, 2, 7}};
    const std::string text = SaveGameState::Serialise(record);
    EXPECT_EQ(text, R"({"index":4,"topicId":2,"levelID":7,"cellsFilled":[0,1,2,2,7]})");
    EXPECT_EQ(SaveGameState::ParseSaveData(text), record);
    const std::vector<StartingCellStats> cells{{3, true, false, true, false}};
    EXPECT_EQ(SaveGameState::ParseStartingCells(SaveGameState::Serialise(cells)), cells);
    EXPECT_FALSE(SaveGameState::ParseStartingCells(R"([{"cellId":1}])"));
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the whole record is
    // refused rather than kept with a wrapped cell id.
    EXPECT_FALSE(SaveGameState::ParseSaveData(
        R"({"index":1,"topicId":5,"levelID":0,"cellsFilled":[3000000000]})"));
}

TEST(SaveGameStateTest, DeleteOnlyTouchesTheCurrentMode) {
    qvtest::TestEngine t;
    SaveGameState& state = SaveGameState::Instance();
    state.SaveData({1, 0, 0, {}});
    // An empty list still creates its key, which the check on statecelln below relies on.
    state.SaveStartingCellData({});
    t.prefs.SetInt("difficulty", 1);
    state.SaveData({2, 0, 0, {}});
    state.DeleteState();
    EXPECT_FALSE(t.prefs.HasKey("gamestatem"));
    EXPECT_TRUE(t.prefs.HasKey("gamestaten"));
    EXPECT_TRUE(t.prefs.HasKey("statecelln"));
    EXPECT_TRUE(state.LoadStartingCellData().empty());
    t.prefs.SetInt("difficulty", 0);
    EXPECT_EQ(state.LoadData()->index, 1);
}

}  // namespace
