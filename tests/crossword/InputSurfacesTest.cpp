// The letter pan, the line drawer, the keyboard keys and the board camera, driven by the pointer.
#include "tests/crossword/BoardFixture.h"

#include <algorithm>
#include <cmath>

#include "crossword/LineDrawer.h"
#include "crossword/Pan.h"
#include "crossword/TextPreview.h"
#include "crossword/ZoomPanView.h"
#include "session/GameManager.h"

namespace {

using qvtest::BoardTest;
using qvtest::FixturePuzzle;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;

// The first order of a fresh install puts the tokens of "BATOREWNXY" on the slots as
//   slot  0 1 2 3 4 5 6 7 8 9
//   token N T B X O Y W A E R
class InputSurfacesTest : public BoardTest {
  protected:
    qv::Vec2 Slot(int p) { return Find("slot:" + std::to_string(p))->WorldPosition(); }
    qv::Vec2 Screen(qv::Vec2 canvas) { return t.engine().input().CanvasToScreen(canvas); }
    void Down(qv::Vec2 canvas) {
        t.engine().input().PointerDown(Screen(canvas));
        t.Frame();
    }
    void MoveTo(qv::Vec2 canvas) {
        // In a few steps, as a finger would.
        const qv::Vec2 from = t.engine().input().pointerCanvas();
        for (int i = 1; i <= 4; ++i) {
            t.engine().input().PointerMove(Screen(from + (canvas - from) * (i / 4.0f)));
            t.Frame();
        }
    }
    void Up() {
        t.engine().input().PointerUp(t.engine().input().pointerScreen());
        t.Frame();
    }
    void Drag(std::initializer_list<int> slots) {
        bool first = true;
        for (int p : slots) {
            if (first)
                Down(Slot(p));
            else
                MoveTo(Slot(p));
            first = false;
        }
    }
    LineDrawer& drawer() { return *Find("LineDrawer")->GetComponent<LineDrawer>(); }
    Pan& pan() { return *Pan::instance(); }
    std::string Preview() { return Find("TextPreview/text")->text.value; }
};

TEST_F(InputSurfacesTest, TheFirstOrderOfAnInstallIsFixed) {
    Open(PuzzleXml(OpenGrid()));
    EXPECT_EQ(t.prefs.GetString("pan_word_indexes_v2_0_0_0"), "7|2|0|8|3|9|6|1|5|4");
    EXPECT_EQ(grid().textPreview->word[2], "B");
    EXPECT_LT(qv::Distance(pan().letterTexts[0]->localPosition, Find("slot:2")->localPosition),
              0.01f);
}

TEST_F(InputSurfacesTest, DrawingAWordThroughItsSlots) {
    Open(PuzzleXml(OpenGrid()));
    Drag({2, 7, 1});
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{2, 7, 1}));
    EXPECT_EQ(Preview(), "BAT");
    EXPECT_TRUE(drawer().isDragging);
    EXPECT_GE(Find("LineDrawer")->line.points.size(), 2u);
    EXPECT_FALSE(Find("descriptionBackground")->activeSelf());  // the clue hides while drawing
    Up();
    EXPECT_TRUE(Find("descriptionBackground")->activeSelf());
    EXPECT_TRUE(Find("LineDrawer")->line.points.empty());
    Settle(2);
    EXPECT_EQ(Value("1-3"), "T");
}

TEST_F(InputSurfacesTest, TheTilesOfTheDrawingAreLitAndTheLineRunsBeneathThem) {
    Open(PuzzleXml(OpenGrid()));
    auto lit = [this](int p) {
        const qv::Node* tile = pan().letterTexts[static_cast<size_t>(pan().indexes[p])];
        return tile->scale.x > 1 && Find("slot:" + std::to_string(p))->scale.x > 1;
    };
    Drag({2, 7, 1});
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ(lit(p), p == 2 || p == 7 || p == 1) << p;
    Drag({2, 7, 1, 7});  // back over the second-to-last slot: its last tile goes out
    EXPECT_FALSE(lit(1));
    EXPECT_TRUE(lit(7));
    Up();
    for (int p = 0; p < 10; ++p)
        EXPECT_FALSE(lit(p)) << p;
    // Drawn first, the line lies under the tiles; the strip shows above them.
    const qv::Node& line = *Find("LineDrawer");
    EXPECT_LT(line.SiblingIndex(), Find("Pan")->SiblingIndex());
    EXPECT_GT(Find("TextPreview")->SiblingIndex(), Find("Pan")->SiblingIndex());
}

TEST_F(InputSurfacesTest, TheStripShowsItsVerdictAndIsNeverAnEmptyChip) {
    Open(PuzzleXml(OpenGrid()));
    qv::Node& strip = *Find("TextPreview");
    const qv::Vec2 home = strip.localPosition;
    EXPECT_EQ(strip.alpha, 0) << "nothing drawn, nothing shown";
    // A press on a key, below the line, draws nothing: no chip appears.
    Down(Find("key:Q")->WorldPosition());
    EXPECT_EQ(strip.alpha, 0);
    Up();
    // A wrong word keeps its letters, in red, and shakes before it fades.
    Drag({2, 7, 3});
    Up();
    EXPECT_EQ(Preview(), "BAX");
    EXPECT_EQ(strip.visual.color, grid().textPreview->wrongColor);
    float furthest = 0;
    for (int i = 0; i < 12; ++i) {
        t.Frame();
        furthest = std::max(furthest, std::abs(strip.localPosition.x - home.x));
        EXPECT_EQ(strip.localPosition.y, home.y);
    }
    EXPECT_GT(furthest, 5.0f) << "it shook";
    EXPECT_GT(strip.alpha, 0.5f) << "still readable while it shakes";
    Settle(1);
    EXPECT_EQ(strip.alpha, 0);
    EXPECT_EQ(strip.localPosition, home);
    // A right word turns green and flies up towards its cells while it fades.
    Drag({2, 7, 1});
    Up();
    EXPECT_EQ(strip.visual.color, grid().textPreview->answerColor);
    t.Frames(8);
    EXPECT_GT(strip.localPosition.y, home.y + 20);
    EXPECT_LT(strip.alpha, 1);
    Settle(1);
    EXPECT_EQ(strip.alpha, 0);
    EXPECT_EQ(strip.localPosition, home) << "back in the pan for the next drawing";
    // A new drawing during a verdict starts a clean strip.
    Drag({2, 7, 3});
    Up();
    t.Frames(3);
    Drag({3, 5});
    EXPECT_EQ(Preview(), "XY");
    EXPECT_EQ(strip.visual.color, grid().textPreview->defaultColor);
    EXPECT_EQ(strip.localPosition, home);
    EXPECT_EQ(strip.alpha, 1);
    Up();
}

TEST_F(InputSurfacesTest, MathsTokensArePreviewedApartInDrawingOrder) {
    FixturePuzzle maths;
    maths.grid = "#12#13#14" + std::string(6, '*');
    maths.letters = "#12#13#1497";  // the tokens 12, 13, 14, 9 and 7
    Open(PuzzleXml(maths), 0, 10);
    auto slotOf = [this](const std::string& token) {
        for (int p = 0; p < 10; ++p)
            if (grid().textPreview->word[static_cast<size_t>(p)] == token) return p;
        return -1;
    };
    for (const auto& [path, shown] :
         {std::pair{std::vector<std::string>{"9", "7"}, "9 7"},
          std::pair{std::vector<std::string>{"7", "9", "12"}, "7 9 12"}}) {
        bool first = true;
        for (const std::string& token : path) {
            const int p = slotOf(token);
            ASSERT_GE(p, 0) << token;
            if (first)
                Down(Slot(p));
            else
                MoveTo(Slot(p));
            first = false;
        }
        EXPECT_EQ(Preview(), shown);
        Up();
        Settle(1);
    }
}

TEST_F(InputSurfacesTest, GoingBackOverTheSecondToLastSlotTakesTheLastOneOff) {
    Open(PuzzleXml(OpenGrid()));
    Drag({3, 5, 7, 5});
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{3, 5}));
    EXPECT_EQ(Preview(), "XY");
    Up();
}

TEST_F(InputSurfacesTest, CrossingAnUsedSlotAgainDoesNothing) {
    Open(PuzzleXml(OpenGrid()));
    Drag({1, 2, 3, 1});
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{1, 2, 3}));
    Up();
}

TEST_F(InputSurfacesTest, ReleasingOutsideTheLowerPartStillSubmits) {
    Open(PuzzleXml(OpenGrid()));
    Drag({2, 7, 1});
    MoveTo({0, 500});  // up over the board: the drawing stays as it was
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{2, 7, 1}));
    Up();
    Settle(2);
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_EQ(Value("1-3"), "T");
}

TEST_F(InputSurfacesTest, NoDrawingFromAboveTheLineWithAPanelOpenOrWithTwoFingers) {
    Open(PuzzleXml(OpenGrid()));
    Down({0, 0});
    MoveTo(Slot(2));  // the press began above the line; moving down starts the drawing here
    MoveTo(Slot(7));
    Up();
    Settle(2);
    EXPECT_EQ(Value("1-1"), "");  // "BA" is not the word

    GameManager::Main().openedPanels = true;
    Drag({2, 7, 1});
    EXPECT_TRUE(drawer().currentIndexes.empty());
    Up();
    GameManager::Main().openedPanels = false;

    t.engine().input().PointerDown(Screen({-400, 700}), 1);
    Drag({2, 7, 1});
    EXPECT_TRUE(drawer().currentIndexes.empty());
    t.engine().input().PointerUp(Screen({-400, 700}), 1);
    Up();
}

TEST_F(InputSurfacesTest, ShuffleAlwaysChangesTheOrderAndKeepsIt) {
    Open(PuzzleXml(OpenGrid()));
    std::string before = t.prefs.GetString("pan_word_indexes_v2_0_0_0");
    for (int i = 0; i < 25; ++i) {
        t.Tap(*Find("Shuffle"));
        const std::string after = t.prefs.GetString("pan_word_indexes_v2_0_0_0");
        ASSERT_NE(after, before);
        ASSERT_EQ(Pan::ParseOrder(after).size(), 10u);
        before = after;
    }
    EXPECT_EQ(Pan::FormatOrder(pan().indexes), before);
    Settle(0.3);
    for (size_t k = 0; k < 10; ++k) {  // every letter sits on its new slot
        const int slot = static_cast<int>(
            std::find(pan().indexes.begin(), pan().indexes.end(), static_cast<int>(k)) -
            pan().indexes.begin());
        EXPECT_LT(qv::Distance(pan().letterTexts[k]->localPosition,
                               Find("slot:" + std::to_string(slot))->localPosition),
                  0.01f);
        EXPECT_EQ(pan().letterTexts[k]->rotation, 0) << "every tile lands upright";
    }
    // The next board keeps the order.
    Reopen();
    EXPECT_EQ(Pan::FormatOrder(pan().indexes),
              before);  // On its way a tile may swing, by at most ten degrees either way.
    t.Tap(*Find("Shuffle"));
    for (const qv::Node* letter : pan().letterTexts) {
        EXPECT_GE(letter->rotation, -10);
        EXPECT_LE(letter->rotation, 9);
    }
    Settle(0.3);
    for (const qv::Node* letter : pan().letterTexts)
        EXPECT_EQ(letter->rotation, 0);
}

TEST_F(InputSurfacesTest, AStoredOrderThatIsNoPermutationIsReplaced) {
    for (const char* stored : {"1|1|1|1|1|1|1|1|1|1", "1|2|3", "0|1|2|3|4|5|6|7|8|10", "x"}) {
        t.prefs.SetString("pan_word_indexes_v2_0_0_0", stored);
        Open(PuzzleXml(OpenGrid()));
        EXPECT_EQ(t.prefs.GetString("pan_word_indexes_v2_0_0_0"), "7|2|0|8|3|9|6|1|5|4") << stored;
    }
}

TEST_F(InputSurfacesTest, LettersArePicturesAndMathsTokensText) {
    Open(PuzzleXml(OpenGrid()));
    EXPECT_EQ(pan().letterTexts[0]->visual.sprite, "letter:theme2:B");
    EXPECT_EQ(pan().letterTexts[0]->text.value, "");
    GameManager::Main().currentTheme = "Theme2";
    Reopen();
    EXPECT_EQ(pan().letterTexts[0]->visual.sprite, "letter:theme1:B");

    FixturePuzzle maths;
    maths.grid = "#12#13#14" + std::string(6, '*');
    maths.letters = "#12#13#14";
    Open(PuzzleXml(maths), 0, 10);
    EXPECT_EQ(pan().letterTexts[0]->text.value, "12");
    EXPECT_EQ(pan().letterTexts[0]->visual.sprite, "");
    EXPECT_EQ(pan().letterTexts[9]->text.value, "");  // a blank position
}

TEST_F(InputSurfacesTest, KeysTypeOnReleaseAndNotWhenDraggedOff) {
    Open(PuzzleXml(OpenGrid()));
    t.Tap(*Find("key:B"));
    EXPECT_EQ(Value("1-1"), "B");
    qv::Node& key = *Find("key:A");
    Down(key.WorldPosition());
    EXPECT_TRUE(Find("key:A/pressed")->activeSelf());
    EXPECT_FALSE(Find("key:A/keyA")->activeSelf());
    MoveTo(key.WorldPosition() + qv::Vec2{0, 200});
    EXPECT_FALSE(Find("key:A/pressed")->activeSelf());
    Up();
    EXPECT_EQ(Value("1-2"), "");
    t.Tap(key);
    EXPECT_EQ(Value("1-2"), "A");
}

TEST_F(InputSurfacesTest, MathsKeysCommitATokenWhole) {
    Open(PuzzleXml(qvtest::MathsRow()), 0, 9);
    auto press = [this](const char* key) {
        t.Tap(*Find(std::string("keyboardDigits/key:") + key));
    };
    // Two digits make one number in one cell.
    press("1");
    EXPECT_EQ(Cell("1-1").valueText->text.value, "1") << "shown while it is typed";
    EXPECT_EQ(Value("1-1"), "");
    press("2");
    EXPECT_EQ(Value("1-1"), "12");
    EXPECT_EQ(grid().typingCell, &Cell("1-2"));
    // One digit is committed with OK; OK with nothing typed does nothing.
    press("OK");
    EXPECT_EQ(Value("1-2"), "");
    press("3");
    press("OK");
    EXPECT_EQ(Value("1-2"), "3");
    EXPECT_EQ(grid().typingCell, &Cell("1-3"));
    // A digit left pending when the selection moves is dropped.
    press("1");
    grid().OnSetSelectedCell(&Cell("1-1"));
    EXPECT_EQ(Cell("1-3").valueText->text.value, "");
    EXPECT_EQ(Value("1-3"), "");
    // The last number fills the word, which holds a wrong one: it stays selected, and typed
    // over whole it is put right and the board completes.
    press("1");
    press("4");
    EXPECT_EQ(Value("1-3"), "14");
    EXPECT_FALSE(grid().isComplete);
    grid().OnSetSelectedCell(&Cell("1-2"));
    EXPECT_EQ(grid().typingCell, &Cell("1-1"));
    for (const char* key : {"1", "2", "1", "3", "1", "4"})
        press(key);
    EXPECT_EQ(Value("1-2"), "13");
    EXPECT_EQ(Value("1-3"), "14");
    EXPECT_TRUE(grid().isComplete);
}

TEST_F(InputSurfacesTest, TheBoardCameraZoomsWithinItsLimits) {
    Open(PuzzleXml(OpenGrid()));
    ZoomPanView& view = *grid().zoomPanView;
    EXPECT_EQ(view.orthographicSize, 5);
    const qv::Vec2 home = Cell("1-1").node().WorldPosition();
    view.OnAutoPanTo(home);  // zoomed out: nothing moves
    EXPECT_EQ(Cell("1-1").node().WorldPosition(), home);
    view.Zoom(-3.59f);  // 1.41: at or below 1.4 it would jump to 1.42
    EXPECT_NEAR(view.orthographicSize, 1.41f, 1e-4);
    view.Zoom(-0.5f);
    EXPECT_NEAR(view.orthographicSize, ZoomPanView::kMinSize, 1e-4);
    view.Zoom(10);
    EXPECT_EQ(view.orthographicSize, 5);
    view.Zoom(-3);  // size 2: a selection centres the camera on its cell
    t.Tap(Cell("3-3").node());
    const qv::Vec2 centre = Find("ZoomPanView")->WorldPosition();
    EXPECT_LT(qv::Distance(Cell("3-3").node().WorldPosition(), centre), 1.0f);
    // Two fingers moving apart zoom in.
    view.Zoom(10);
    auto& input = t.engine().input();
    input.PointerDown(Screen({-100, 300}), 0);
    input.PointerDown(Screen({100, 300}), 1);
    t.Frame();
    input.PointerMove(Screen({-200, 300}), 0);
    input.PointerMove(Screen({200, 300}), 1);
    t.Frame();
    EXPECT_LT(view.orthographicSize, 5);
    input.PointerUp(Screen({200, 300}), 1);
    input.PointerUp(Screen({-200, 300}), 0);
    t.Frame();
}

}  // namespace
