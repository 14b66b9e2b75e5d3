// Selection in both directions, judging drawn words, the reveal, typing and moving on.
#include "tests/crossword/BoardFixture.h"

#include <functional>

#include "crossword/SaveGameState.h"
#include "crossword/TextPreview.h"
#include "session/GameManager.h"

namespace {

using qvtest::BoardTest;
using qvtest::FixturePuzzle;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;

class SelectionTest : public BoardTest {};

TEST_F(SelectionTest, FreshBoardSelectsTheFirstWordAcross) {
    Open(PuzzleXml(OpenGrid()));
    EXPECT_TRUE(grid().built);
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    EXPECT_TRUE(grid().acrossSelecion);
    EXPECT_EQ(grid().selectedWordPuzzleIndex, 1);
    EXPECT_EQ(Find("clueDisplay")->text.value, "1. Flying mammal");
    EXPECT_EQ(Find("levelText")->text.value, "LEVEL 1");
    EXPECT_EQ(Find("topicText")->text.value, ": English Easy");
    EXPECT_EQ(Find("modeText")->text.value, "NORMAL");
    EXPECT_FALSE(Find("LoadingLevels")->activeSelf());
    // Selection colours: the current cell, the rest of the word, plain.
    EXPECT_EQ(Cell("1-1").Background(), grid().selectedPrimary);
    EXPECT_EQ(Cell("1-2").Background(), grid().selectedSecondary);
    EXPECT_EQ(Cell("2-2").Background(), grid().plainColor);
    EXPECT_TRUE(Cell("1-3").glow->activeSelf());
    EXPECT_FALSE(Cell("2-3").glow->activeSelf());
}

TEST_F(SelectionTest, TappingTheSelectedWordSwitchesToTheCrossingWord) {
    Open(PuzzleXml(OpenGrid()));
    t.Tap(Cell("1-2").node());
    EXPECT_EQ(SelectedWord(), "1-2 2-2 3-2");
    EXPECT_FALSE(grid().acrossSelecion);
    EXPECT_FALSE(Find("acrossSelectionToggle")->control.isOn);
    EXPECT_EQ(Find("clueDisplay")->text.value, "2. Exist");
    t.Tap(Cell("2-2").node());
    EXPECT_EQ(SelectedWord(), "2-1 2-2 2-3");
    EXPECT_EQ(Find("clueDisplay")->text.value, "4. Rock with metal");
    // A cell outside the word keeps the direction.
    t.Tap(Cell("3-3").node());
    EXPECT_EQ(SelectedWord(), "3-1 3-2 3-3");
    EXPECT_EQ(grid().selectedCell, &Cell("3-1"));  // the word's first cell is current
    // The direction switch does the same as a second tap.
    ASSERT_TRUE(Find("acrossSelectionToggle")->Press());
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_EQ(grid().selectionHistory.back()->cellNumeredWith, 1);
}

TEST_F(SelectionTest, FirstSelectionGoesDownWhenCellOneHasNoAcrossWord) {
    FixturePuzzle fixture;  // A . . / B C D / E . .
    fixture.grid = "A**BCDE**";
    fixture.letters = "ABCDEFGHIJ";
    fixture.down = {{1, "Alphabet start"}};
    fixture.across = {{2, "Row"}};
    Open(PuzzleXml(fixture));
    EXPECT_FALSE(grid().acrossSelecion);
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_EQ(Find("clueDisplay")->text.value, "1. Alphabet start");
}

TEST_F(SelectionTest, AOneCellRunTurnsToTheOtherDirection) {
    FixturePuzzle fixture;  // A B C / D . . / E . .
    fixture.grid = "ABCD**E**";
    Open(PuzzleXml(fixture));
    t.Tap(Cell("1-3").node());  // across it is part of ABC: stays across
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    t.Tap(Cell("2-1").node());  // across it is alone: the down word ADE
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_FALSE(grid().acrossSelecion);
}

TEST_F(SelectionTest, ACellAloneInBothDirectionsIsAOneCellWord) {
    FixturePuzzle fixture;  // A . B / . . . / C D E: A is isolated
    fixture.grid = "A*B***CDE";
    Open(PuzzleXml(fixture));
    t.Tap(Cell("1-1").node());  // no endless flipping
    EXPECT_EQ(SelectedWord(), "1-1");
    Draw({"A"});
    EXPECT_EQ(Value("1-1"), "A");
}

TEST_F(SelectionTest, ACorrectWordIsRevealedCellByCellAndTheCrossingWordFollows) {
    Open(PuzzleXml(OpenGrid()));
    grid().CheckAnswer({"B", "A", "T"});
    EXPECT_TRUE(grid().isfilling);
    EXPECT_TRUE(Find("InteractionControl")->activeSelf());  // taps wait for the reveal
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(Value("1-2"), "");
    Settle(0.26);
    EXPECT_EQ(Value("1-2"), "A");
    Settle(1);
    EXPECT_EQ(Value("1-3"), "T");
    EXPECT_FALSE(grid().isfilling);
    EXPECT_TRUE(Cell("1-1").isOnce);
    EXPECT_TRUE(Cell("1-1").isHint);
    // The crossing down word of the same start cell comes next.
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_EQ(grid().cellsTraced, (std::vector<std::int32_t>{0, 1, 2}));
    Settle(1.1);
    EXPECT_FALSE(Find("InteractionControl")->activeSelf());
}

TEST_F(SelectionTest, WrongAndMisfitDrawingsChangeNothing) {
    Open(PuzzleXml(OpenGrid()));
    grid().CheckAnswer({"B", "A", "N"});
    EXPECT_EQ(Find("TextPreview")->visual.color, grid().textPreview->wrongColor);
    grid().CheckAnswer({"B", "A"});
    grid().CheckAnswer({"O", "R", "E"});  // another word of the grid, not the selected one
    Settle(2);
    for (const char* name : {"1-1", "1-2", "2-1", "2-2"})
        EXPECT_EQ(Value(name), "") << name;
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    grid().CheckAnswer({"B", "A", "T"});
    EXPECT_EQ(Find("TextPreview")->visual.color, grid().textPreview->answerColor);
}

FixturePuzzle FourLetterWord() {
    FixturePuzzle fixture;  // one across word of four letters on a 4 x 4 board
    fixture.size = 4;
    fixture.grid = "WORD************";
    fixture.letters = "WORDABCEFG";
    fixture.across = {{1, "Unit of language"}};
    return fixture;
}

TEST_F(SelectionTest, TheRevealWaitsOnlyForEmptyCells) {
    Open(PuzzleXml(FourLetterWord()));
    grid().OnGiveHintLetterForVideo();
    grid().OnGiveHintLetterForVideo();
    EXPECT_EQ(Value("1-1"), "W");
    EXPECT_EQ(Value("1-2"), "O");
    grid().CheckAnswer({"W", "O", "R", "D"});
    EXPECT_EQ(Value("1-3"), "R");  // the bought letters are passed without a wait
    EXPECT_EQ(Value("1-4"), "");
    Settle(0.3);
    EXPECT_EQ(Value("1-4"), "D");
    EXPECT_TRUE(grid().isfilling);
    Settle(0.45);  // 0.25 + 0.25 + 0.2 s in all, not 1.2 s
    EXPECT_FALSE(grid().isfilling);
}

TEST_F(SelectionTest, AFullStartCellWithoutFlagsDoesNotBounceBetweenItsWords) {
    // B, A, T and O, W filled by crossing words and a hint, while 1-1 has neither flag set.
    Open(PuzzleXml(OpenGrid()));
    for (const char* name : {"1-1", "1-2", "1-3", "2-1", "3-1"}) {
        SingleCell& c = Cell(name);
        c.inputValue = c.defaultValue;
        c.isHint = true;
    }
    ASSERT_FALSE(Cell("1-1").isOnce);
    ASSERT_FALSE(Cell("1-1").isDownCompleted);
    grid().OnSetSelectedCell(&Cell("1-1"));  // used to recurse for ever
    EXPECT_TRUE(Cell("1-1").isOnce);
    EXPECT_TRUE(Cell("1-1").isDownCompleted);
    EXPECT_EQ(SelectedWord(), "1-2 2-2 3-2");  // on to the next open cell
    EXPECT_FALSE(grid().isComplete);
}

TEST_F(SelectionTest, AfterTheLastNumberedWordTheSearchStartsAtTheTop) {
    FixturePuzzle fixture;  // A B C / D . E / F G H: words 1 ABC, 1 ADF, 2 CEH, 3 FGH
    fixture.grid = "ABCD*EFGH";
    fixture.across = {{1, "Top"}, {3, "Bottom"}};
    fixture.down = {{1, "Left"}, {2, "Right"}};
    Open(PuzzleXml(fixture));
    t.Tap(Cell("3-2").node());
    EXPECT_EQ(SelectedWord(), "3-1 3-2 3-3");
    EXPECT_EQ(grid().selectedWordPuzzleIndex, 3);  // the last numbered word
    Draw({"F", "G", "H"});
    // Its start cell starts no open down word; the search wraps to the top-left.
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
}

TEST_F(SelectionTest, TypedLettersFillTheWordAndMoveOn) {
    Open(PuzzleXml(OpenGrid()));
    grid().OnKeyboardInputValue("B");
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(grid().typingCell, &Cell("1-2"));
    EXPECT_EQ(Cell("1-2").Background(), grid().selectedPrimary);
    grid().OnKeyboardInputValue("X");  // wrong, and errors are not shown
    EXPECT_EQ(Cell("1-2").valueText->text.color, grid().penColor);
    grid().OnKeyboardInputValue("T");
    EXPECT_TRUE(Cell("1-1").isOnce);
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");  // on to the crossing word
    EXPECT_FALSE(Cell("1-1").isHint);          // typed letters are the player's
    // Typing starts at the word's first empty cell: B is there already.
    grid().OnKeyboardInputValue("Z");
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(Value("2-1"), "Z");
    // Showing errors colours the wrong ones; hiding them again uses the pen colour.
    qv::Node* errors = Find("errorToggle");
    errors->SetIsOn(false);
    EXPECT_EQ(Cell("1-2").valueText->text.color, grid().errorsColor);
    EXPECT_EQ(Cell("2-1").valueText->text.color, grid().errorsColor);
    grid().OnKeyboardInputValue("Q");
    EXPECT_EQ(Cell("3-1").valueText->text.color, grid().errorsColor);
    errors->SetIsOn(true);  // typed letters go back to their typing colour
    EXPECT_EQ(Cell("1-2").valueText->text.color, grid().pencilColor);
}

// A word typed full with a wrong letter, and each way of putting it right once it is selected
// again: drawing it, a hint, or typing it over.
TEST_F(SelectionTest, AWordTypedFullButWrongStaysSelectableAndCanBePutRight) {
    const std::vector<std::function<void()>> corrections = {
        [this] {
            Draw({"B", "A", "T"});
        },
        [this] { grid().OnGiveHintLetterForVideo(); },
        [this] {
            for (const char* token : {"B", "A", "T"})
                grid().OnKeyboardInputValue(token);
        },
    };
    for (size_t way = 0; way < corrections.size(); ++way) {
        SaveGameState::Instance().DeleteState();  // each way starts on a fresh board
        Open(PuzzleXml(OpenGrid()));
        for (const char* token : {"B", "A", "X"})
            grid().OnKeyboardInputValue(token);
        ASSERT_EQ(SelectedWord(), "1-1 2-1 3-1") << "typed full, the board moves on";
        // Two taps on 1-2 pick its down word, then its across word again; cells of ARE stay
        // empty, so the full across word is what the second tap selects.
        t.Tap(Cell("1-2").node());
        t.Tap(Cell("1-2").node());
        EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3") << way << ": the wrong word stays selected";
        Settle(1);
        EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3") << way;
        corrections[way]();
        Settle(2);
        EXPECT_EQ(Value("1-3"), "T") << way;
        EXPECT_NE(SelectedWord(), "1-1 1-2 1-3") << way << ": put right, the board moves on";
    }
}

TEST_F(SelectionTest, TypingOverGameFilledCellsChangesNothing) {
    Open(PuzzleXml(OpenGrid()));
    Draw({"B", "A", "T"});
    t.Tap(Cell("1-2").node());
    t.Tap(Cell("1-2").node());
    grid().OnKeyboardInputValue("Q");
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(Value("1-2"), "A");
}

TEST_F(SelectionTest, MathsCluesHaveNoNumberAndCellsNoCornerNumbers) {
    Open(PuzzleXml(qvtest::MathsRow()), 0, 9);
    EXPECT_EQ(Find("clueDisplay")->text.value, "Count on by one");
    EXPECT_EQ(Cell("1-1").numberText->alpha, 0);
    EXPECT_EQ(Cell("1-1").valueText->text.fontSize, GridManager::kMathsFontSize);
    EXPECT_TRUE(Find("keyboardDigits")->activeSelf());
    EXPECT_FALSE(Find("keyboardLetters")->activeSelf());
    Draw({"12", "13", "14"});
    EXPECT_EQ(Value("1-3"), "14");
}

TEST_F(SelectionTest, GivenLettersShowAndCannotBeTypedOver) {
    FixturePuzzle fixture = OpenGrid();
    fixture.grid = "B!ATOREWEN";
    Open(PuzzleXml(fixture));
    EXPECT_EQ(Value("1-2"), "A");
    EXPECT_TRUE(Cell("1-2").isHint);
    EXPECT_EQ(Cell("1-2").valueText->text.value, "A");
    grid().OnKeyboardInputValue("B");
    EXPECT_EQ(grid().typingCell, &Cell("1-3"));  // the given letter is stepped over
}

TEST_F(SelectionTest, GivenLettersStayHiddenDuringTheTutorial) {
    FixturePuzzle fixture = OpenGrid();
    fixture.grid = "B!ATOREWEN";
    GameManager::Main().tutorial = GameManager::Main().tutorialInProgress = true;
    Open(PuzzleXml(fixture));
    EXPECT_EQ(Value("1-2"), "A");
    EXPECT_EQ(Cell("1-2").valueText->text.value, "");
}

}  // namespace
