// The desktop keyboard on the board: letters and digits type as the on-screen keys do, Backspace
// erases, the arrows move the current cell, Tab and Space switch direction; nothing is typed with
// a popup open or on a finished board.
#include "tests/crossword/BoardFixture.h"

#include "crossword/InputKeyboard.h"
#include "session/GameManager.h"

namespace {

using qvtest::BoardTest;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;
using Key = qv::Input::Key;

class PhysicalKeyboardTest : public BoardTest {
  protected:
    // Presses keys, one frame each, as the desktop reports them.
    void Press(std::initializer_list<qv::Input::KeyPress> keys) {
        for (const auto& key : keys) {
            t.engine().input().KeyDown(key);
            t.Frame();
        }
    }
    void Type(std::string_view text) {
        for (char c : text)
            Press({{Key::Character, c}});
    }
    SingleCell* Current() { return grid().typingCell; }
};

// OpenGrid: rows BAT, ORE, WEN; columns BOW, ARE, TEN. The board opens on 1 across (BAT).

TEST_F(PhysicalKeyboardTest, LettersTypeIntoTheSelectedWordAndBackspaceErases) {
    Open(PuzzleXml(OpenGrid()));
    Type("BA");
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(Value("1-2"), "A");
    EXPECT_EQ(Current(), &Cell("1-3"));
    Type("7");  // a digit is no letter of this board
    EXPECT_EQ(Value("1-3"), "");
    // On an empty cell Backspace steps back and erases there, as in a text field.
    Press({{Key::Backspace}});
    EXPECT_EQ(Value("1-2"), "");
    EXPECT_EQ(Current(), &Cell("1-2"));
    EXPECT_EQ(Cell("1-2").Background(), grid().selectedPrimary);
    Type("O");
    Press({{Key::Left}, {Key::Backspace}});  // on a filled cell it erases that cell
    EXPECT_EQ(Value("1-2"), "");
    EXPECT_EQ(Value("1-1"), "B");
    Press({{Key::Backspace}, {Key::Backspace}});
    EXPECT_EQ(Value("1-1"), "");
    EXPECT_EQ(Current(), &Cell("1-1"));
    // A word typed whole and right moves the board on, as with the on-screen keys.
    Type("BAT");
    EXPECT_TRUE(Cell("1-1").isOnce);
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
}

TEST_F(PhysicalKeyboardTest, ArrowsMoveTheCurrentCellAndTurnToTheWordThatRunsTheirWay) {
    Open(PuzzleXml(OpenGrid()));
    Press({{Key::Right}});
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    EXPECT_EQ(Current(), &Cell("1-2"));
    // Down across an across word: first the down word through this cell, then a step down it.
    Press({{Key::Down}});
    EXPECT_EQ(SelectedWord(), "1-2 2-2 3-2");
    EXPECT_EQ(Current(), &Cell("1-2"));
    Press({{Key::Down}});
    EXPECT_EQ(Current(), &Cell("2-2"));
    Type("R");
    EXPECT_EQ(Value("2-2"), "R");
    EXPECT_EQ(Current(), &Cell("3-2"));
    // Left turns to 4 across (ORE) at this cell; at the board's edge nothing moves.
    Press({{Key::Up}, {Key::Left}});
    EXPECT_EQ(SelectedWord(), "2-1 2-2 2-3");
    EXPECT_EQ(Current(), &Cell("2-2"));
    Press({{Key::Left}, {Key::Left}});
    EXPECT_EQ(Current(), &Cell("2-1"));
    // Into another word: the arrow selects it, with the current cell where the arrow went.
    Press({{Key::Up}, {Key::Up}});
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_EQ(Current(), &Cell("1-1"));
}

TEST_F(PhysicalKeyboardTest, TabAndSpaceSwitchDirectionAtTheCurrentCell) {
    Open(PuzzleXml(OpenGrid()));
    Press({{Key::Right}, {Key::Right}, {Key::Tab}});
    EXPECT_FALSE(grid().acrossSelecion);
    EXPECT_EQ(SelectedWord(), "1-3 2-3 3-3");
    EXPECT_EQ(Current(), &Cell("1-3"));
    EXPECT_EQ(Find("directionText")->text.value, "Down");
    Press({{Key::Space}});
    EXPECT_TRUE(grid().acrossSelecion);
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    EXPECT_EQ(Current(), &Cell("1-3"));
    EXPECT_EQ(Find("directionText")->text.value, "Across");
}

TEST_F(PhysicalKeyboardTest, NothingIsTypedUnderAPopupOrOnAFinishedBoard) {
    Open(PuzzleXml(OpenGrid()));
    GameManager::Main().openedPanels = true;  // the pause panel, a hint popup...
    Type("B");
    Press({{Key::Right}, {Key::Tab}});
    EXPECT_EQ(Value("1-1"), "");
    EXPECT_EQ(Current(), &Cell("1-1"));
    EXPECT_TRUE(grid().acrossSelecion);
    GameManager::Main().openedPanels = false;
    SolveAll();
    ASSERT_TRUE(grid().isComplete);
    const std::string before = Value("1-1");
    Press({{Key::Backspace}});
    EXPECT_EQ(Value("1-1"), before);
}

TEST_F(PhysicalKeyboardTest, DigitsMakeMathsNumbersAndEnterCommitsOne) {
    Open(PuzzleXml(qvtest::MathsRow()), 0, 9);
    Type("A12");
    EXPECT_EQ(Value("1-1"), "12");
    Type("3");
    Press({{Key::Enter}});
    EXPECT_EQ(Value("1-2"), "3");
    // Backspace takes back a digit not yet committed, then erases committed numbers.
    Type("1");
    EXPECT_EQ(Cell("1-3").valueText->text.value, "1");
    Press({{Key::Backspace}});
    EXPECT_EQ(InputKeyboard::Instance()->pendingToken, "");
    EXPECT_EQ(Cell("1-3").valueText->text.value, "");
    Press({{Key::Backspace}});
    EXPECT_EQ(Value("1-2"), "");
    Type("13");
    Type("14");
    EXPECT_TRUE(grid().isComplete);
}

}  // namespace
