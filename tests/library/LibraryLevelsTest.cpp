// The level list: the unlock rule, the memory-mode colouring, a level tapped (at once or through
// the mode choice), and closing the list by its button or the back key.
#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PuzzleButton.h"
#include "session/PuzzleLibrary.h"
#include "tests/library/LibraryFixture.h"
#include "ui/BackButtonManager.h"

namespace {

using qvtest::LibraryTest;

enum class Look { Completed, Next, Locked };

// Reads a button's state from its parts and checks that they agree: completed picture against
// common background, lock against number, and lock against a button that takes no taps. Uses
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
Look LookOf(const PuzzleButton& b) {
    const bool completed = b.normalModeImage->activeSelf();
    const bool locked = b.levelLocked->activeSelf();
    EXPECT_NE(completed, b.commonBg->activeSelf());
    EXPECT_NE(locked, b.numberDisplay->activeSelf());
    EXPECT_EQ(locked, !b.levelButton->control.interactable);
    // The lock is looked at first, so a locked button reads as Locked whatever its background
    // shows.
    if (locked) return Look::Locked;
    return completed ? Look::Completed : Look::Next;
}

// With highest level h, levels up to h are completed, h + 1 is next and the rest are locked. For h
// = 7 that makes 7 completed, 8 next and 9 locked; for h = 32 the whole file is done and no next
// level exists.
TEST_F(LibraryTest, UnlockRuleAgainstTheHighestCompletedLevel) {
    struct Case {
        int highest;
        std::vector<std::pair<int, Look>> levels;
    } cases[] = {
        {0, {{1, Look::Next}, {2, Look::Locked}, {32, Look::Locked}}},
        {1, {{1, Look::Completed}, {2, Look::Next}, {3, Look::Locked}}},
        {7, {{1, Look::Completed}, {7, Look::Completed}, {8, Look::Next}, {9, Look::Locked}}},
        {31, {{31, Look::Completed}, {32, Look::Next}}},
        {32, {{1, Look::Completed}, {32, Look::Completed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "highest level " << c.highest);
        // The fixture answers the user record from this list by topic position, so the value
        // belongs at index 6, the topic opened below.
        highest = {0, 0, 0, 0, 0, 0, c.highest};  // English Medium
        LoadLibrary();
        OpenTopic(6);
        ASSERT_EQ(library().CurrentMagazine.size(), 32u);
        for (const auto& [n, look] : c.levels) {
            SCOPED_TRACE(testing::Message() << "level " << n);
            EXPECT_EQ(LookOf(Level(n)), look);
            EXPECT_EQ(Level(n).numberDisplay->text.value, std::to_string(n));
        }
    }
}

TEST_F(LibraryTest, LevelButtonsCarryTheirPuzzle) {
    LoadLibrary();
    OpenTopic(5);
    const XMLParser& loader = XMLParser::Instance();
    for (int n : {1, 2, 17, 32}) {
        const PuzzleButton& b = Level(n);
        // Labels and node names count from one, the loader's list and puzzleNumber from zero:
        // button 17 carries puzzles[16].
        const XMLParser::aPuzzle& p = loader.puzzles[static_cast<size_t>(n - 1)];
        EXPECT_EQ(b.puzzleNumber, n - 1);
        EXPECT_EQ(b.number, std::to_string(n));
        EXPECT_EQ(b.name, *p.title);
        EXPECT_EQ(b.nameDisplay->text.value, *p.title);
        EXPECT_EQ(b.gridSize, std::stoi(*p.puzzleSize));
        EXPECT_EQ(b.node().name(), std::to_string(n));
    }
    // Rows of three, 1.5 world units apart, the list scrolled to the top and scrollable.
    const qv::Vec2 a = Level(1).node().localPosition, b = Level(2).node().localPosition,
                   d = Level(4).node().localPosition;
    EXPECT_FLOAT_EQ(b.x - a.x, 1.5f * PuzzleLibrary::kWorldUnit);
    // Level 4 starts the second row. The y axis points up, so the lower row has the smaller y and
    // the difference is taken the other way round than for x.
    EXPECT_FLOAT_EQ(a.y - d.y, 1.5f * PuzzleLibrary::kWorldUnit);
    EXPECT_FLOAT_EQ(d.x, a.x);
    const qv::Node& list = *library().puzzlesParent;
    EXPECT_EQ(list.scroll.offset, 0);
    // 32 levels in rows of three need 11 rows, more than the view can hold.
    EXPECT_GT(list.scroll.contentHeight, list.size.y);
}

// isCompleted comes from a stored preference named after the puzzle's tag, apart from the record's
// highest level. Level 2 is therefore marked although the record has not unlocked it.
TEST_F(LibraryTest, CompletedTagsMarkTheButtons) {
    t.prefs.SetInt("english-easy-02", 1);
    LoadLibrary();
    OpenTopic(5);
    EXPECT_FALSE(Level(1).isCompleted);
    EXPECT_TRUE(Level(2).isCompleted);
}

TEST_F(LibraryTest, MemoryModeCompletionsColourTheNumber) {
    highest = {0, 0, 0, 0, 0, 4};
    // One list per topic position, holding level numbers that count from one: at position 5,
    // levels 1 and 3.
    memory = {{}, {}, {}, {}, {}, {1, 3}};
    LoadLibrary();  // the completion list is asked for when the library opens
    ASSERT_EQ(http.Calls("user.getCompletedLevel").size(), 1u);
    EXPECT_EQ(qvtest::FakeApi::Param(http.Calls("user.getCompletedLevel")[0], "mode_id"), "1");
    OpenTopic(5);
    EXPECT_EQ(Level(1).numberDisplay->text.color, PuzzleButton::kMemoryCompleted);
    EXPECT_EQ(Level(3).numberDisplay->text.color, PuzzleButton::kMemoryCompleted);
    // Level 2 is completed in normal mode only, and level 5 is merely the next one; neither may
    // take the memory colour.
    EXPECT_NE(Level(2).numberDisplay->text.color, PuzzleButton::kMemoryCompleted);
    EXPECT_NE(Level(5).numberDisplay->text.color, PuzzleButton::kMemoryCompleted);
    // A list without an entry for the topic colours nothing.
    memory = {{1, 2, 3}};
    LoadLibrary();
    OpenTopic(5);
    for (int n : {1, 2, 3})
        EXPECT_NE(Level(n).numberDisplay->text.color, PuzzleButton::kMemoryCompleted);
}

TEST_F(LibraryTest, ANewLevelOpensAtOnceInNormalMode) {
    highest = {0, 0, 0, 0, 0, 2};
    // Starts at 1 so that the 0 expected after the tap must have been written by it: a new level
    // is played in normal mode whatever mode was used last.
    t.prefs.SetInt("difficulty", 1);
    LoadLibrary();
    OpenTopic(5);
    // Level 3 is one above the highest completed level, so it is unlocked but not completed. Its
    // index, 2, is stored during the tap, while the scene changes in the frames that follow.
    t.Tap(Level(3).node());
    EXPECT_FALSE(IsActive("selectionPanel"));
    EXPECT_EQ(GameManager::Main().player_chose_level, 2);
    EXPECT_EQ(XMLParser::Instance().puzzleToLoad, 2);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 0);
    t.Frames(2);
    EXPECT_EQ(Scene(), "InGame");
}

TEST_F(LibraryTest, ACompletedLevelOffersTheModeChoice) {
    highest = {0, 0, 0, 0, 0, 2};
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        LoadLibrary();
        OpenTopic(5);
        t.Tap(Level(2).node());
        ASSERT_TRUE(IsActive("selectionPanel"));
        // The puzzle is already chosen when the panel opens; the mode button then only settles the
        // difficulty and opens the board.
        EXPECT_EQ(XMLParser::Instance().puzzleToLoad, 1);
        t.Frames(2);
        EXPECT_EQ(Scene(), "library");  // nothing opens before the choice
        t.Tap(*Active("SelectModeOfPlay:" + std::to_string(mode)));
        EXPECT_EQ(t.prefs.GetInt("difficulty"), mode);
        t.Frames(2);
        EXPECT_EQ(Scene(), "InGame");
        EXPECT_EQ(XMLParser::Instance().PuzzleToLoad()->tag, "english-easy-02");
    }
}

TEST_F(LibraryTest, ALockedLevelDoesNothing) {
    LoadLibrary();
    OpenTopic(5);
    PuzzleButton& locked = Level(2);
    ASSERT_TRUE(locked.IsLocked());
    // Called directly first, because a tap may be stopped by the disabled button. The method
    // itself has to refuse a locked level too.
    locked.OnLoadPuzzle();
    t.Tap(locked.node());
    t.Frames(2);
    EXPECT_EQ(Scene(), "library");
    EXPECT_FALSE(IsActive("selectionPanel"));
}

TEST_F(LibraryTest, ClosingTheLevelList) {
    highest = {0, 0, 0, 0, 0, 2};
    LoadLibrary();
    // Both ways run on the same loaded library, so the second round also proves that a closed list
    // can be opened and filled again.
    for (const char* how : {"button", "back key"}) {
        SCOPED_TRACE(how);
        OpenTopic(5);
        std::vector<qv::Node*> buttons = library().CurrentMagazine;
        ASSERT_FALSE(buttons.empty());
        if (std::string(how) == "button")
            t.Tap(*Active("OnLoadLibraryMagazinesList"));
        else
            t.Back();
        t.Frames(1);
        EXPECT_TRUE(IsActive("magazinesPanel"));
        EXPECT_FALSE(IsActive("puzzlesPanel"));
        EXPECT_TRUE(library().CurrentMagazine.empty());
        EXPECT_TRUE(XMLParser::Instance().puzzles.empty());
        EXPECT_EQ(Active("puzzlesList/1"), nullptr);
        EXPECT_EQ(Scene(), "library");
        // The topics panel registers with the back key about 0.1 seconds after it is shown; the
        // wait lets that happen before the next round hides it again.
        t.Seconds(0.2);
    }
    // With the mode choice open the back key closes the choice first.
    OpenTopic(5);
    // Level 1 is below the highest level, 2, so the tap brings up the mode choice and does not
    // leave the scene.
    t.Tap(Level(1).node());
    ASSERT_TRUE(IsActive("selectionPanel"));
    t.Back();
    EXPECT_FALSE(IsActive("selectionPanel"));
    EXPECT_TRUE(IsActive("puzzlesPanel"));
    t.Tap(Level(1).node());
    t.Tap(*Active("ExitSelectionPanel"));
    EXPECT_FALSE(IsActive("selectionPanel"));
    EXPECT_TRUE(IsActive("puzzlesPanel"));
}

TEST_F(LibraryTest, TheListScrollsByWheelAndDrag) {
    LoadLibrary();
    OpenTopic(5);
    qv::Node& list = *library().puzzlesParent;
    ASSERT_EQ(list.scroll.offset, 0);
    // The indicator sits at the top of its track, as long as the list is to the view.
    const qv::Node& bar = *library().scrollBar;
    const qv::Node& track = *bar.parent();
    ASSERT_TRUE(bar.activeInHierarchy());
    // Positions are centres, so half the height is added to reach the upper edge. The bar stops 20
    // units short of the end of its track.
    EXPECT_NEAR(bar.localPosition.y + bar.size.y / 2, track.size.y / 2 - 20, 1);
    EXPECT_NEAR(bar.size.y / track.size.y, list.size.y / list.scroll.contentHeight, 0.05);
    qv::Input& input = t.engine().input();
    // Places the pointer over the list before the wheel turns. A negative wheel value moves
    // towards the end, so the offset grows.
    input.PointerMove(input.CanvasToScreen({0, 0}));
    input.Wheel(-3);
    t.Frame();
    EXPECT_GT(list.scroll.offset, 0);
    const float afterWheel = list.scroll.offset;
    // Dragging from y -200 up to 200 pulls the content upwards and so also increases the offset. A
    // frame runs after each step, so press, move and release are handled one after another.
    input.PointerDown(input.CanvasToScreen({0, -200}));
    t.Frame();
    input.PointerMove(input.CanvasToScreen({0, 200}));
    t.Frame();
    input.PointerUp(input.CanvasToScreen({0, 200}));
    t.Frame();
    EXPECT_GT(list.scroll.offset, afterWheel);
    EXPECT_EQ(Scene(), "library");  // a drag is no tap
    // Every level is reachable: the far end shows the last row.
    input.Wheel(-100);
    t.Frame();
    const qv::Rect view = list.WorldRect();
    EXPECT_TRUE(view.Contains(Level(32).node().WorldPosition()));
    t.Frame();
    // The same 20 unit gap as at the top, now measured from the bar's lower edge to the bottom of
    // the track.
    EXPECT_NEAR(bar.localPosition.y - bar.size.y / 2, -track.size.y / 2 + 20, 1);
}

}  // namespace
