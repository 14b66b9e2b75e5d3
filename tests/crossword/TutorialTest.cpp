// The guided tutorial on the shipped tutorial levels: every stage in order, the Maths variant,
// the touch blockers, skipping (and the back key) at every stage, the tear-down, and what the
// boards after it do: restore saved progress, show given letters, take cell taps as plain taps.
#include <fstream>
#include <sstream>

#include "crossword/LineDrawTutorial.h"
#include "crossword/SaveGameState.h"
#include "crossword/TutorialScript.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/crossword/BoardFixture.h"
#include "ui/BackButtonManager.h"

namespace {

using qvtest::BoardTest;
using Stage = TutorialScript::Stage;

// Reads a puzzle from the content folder byte for byte, since binary mode keeps its line ends
// unchanged. A file that can't be opened gives an empty string, not a failure here.
std::string Shipped(const char* file) {
    std::ifstream in(std::string(QUORVELLE_CONTENT_DIR) + "/puzzles/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level-1 grid with its last letter cell made a given letter (the shipped level has none).
std::string WithGivenLastLetter(std::string xml) {
    // Works on its own copy, so the caller's text stays as it was. The mark "!" goes in front of
    // the last character of the grid body that is not '*': a body "AB**" becomes "A!B**".
    const size_t start = xml.find("<grid");
    const size_t end = xml.find("</grid>", start);
    const size_t open = xml.find('>', start) + 1;
    // The test compares before it decrements, so the body sees end - 1 down to open. The unsigned
    // index therefore never runs below the start of the grid body.
    for (size_t k = end; k-- > open;) {
        if (xml[k] != '*') {
            xml.insert(k, "!");
            break;
        }
    }
    return xml;
}

class TutorialTest : public BoardTest {
  protected:
    static constexpr int kWordTopic = 5, kMathsTopic = 9;

    // Opens level 1 as the library's tutorial check does.
    void StartTutorial(const std::string& xml, int topic = kWordTopic) {
        // Both flags are set before Open, because the board takes the request while it opens. With
        // tutorialInProgress alone it starts no tutorial and clears the flag.
        GameManager::Main().tutorial = GameManager::Main().tutorialInProgress = true;
        Open(xml, 0, topic);
        Settle(0.2);
        // A failed ASSERT only leaves this helper; the calling test carries on with its next
        // statement.
        ASSERT_EQ(tutorial().stage(), Stage::FirstPanel);
    }
    // Dereferences the script pointer unchecked, so a board has to be open first. A board opened
    // without a tutorial still has a script, at Stage::None.
    TutorialScript& tutorial() { return *TutorialScript::tutorialScript(); }
    // False for a node that doesn't exist as well as for a hidden one, so an EXPECT_FALSE on it
    // also passes for a misspelt path.
    bool Shown(std::string_view path) {
        qv::Node* n = Find(path);
        return n && n->activeInHierarchy();
    }
    // Checks that the button exists and is visible before it taps, so a wrong stage is reported
    // with the button's path and not as a tap without effect.
    void Press(std::string_view path) {
        qv::Node* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->activeInHierarchy()) << path;
        t.Tap(*n);
    }
    // Plays the tutorial on until it reaches `stage`.
    void AdvanceTo(Stage stage) {
        // Each pass does the one thing the current stage waits for, then reads the stage again.
        // From FirstPanel to FirstTap that means pressing two panels, letting time run through the
        // demonstration, and pressing the fourth panel once it shows. The stage asked for is left
        // untouched, with its own action still to be done.
        while (tutorial().stage() != stage) {
            switch (tutorial().stage()) {
                case Stage::FirstPanel:
                    Press("firstPanelButton");
                    break;
                case Stage::SecondPanel:
                    Press("secondPanelButton");
                    break;
                case Stage::Demonstration:
                    Settle(0.1);
                    break;
                // This stage starts before its panel is visible, as the drawn word fills in first.
                // Until then there is nothing to press and only time helps.
                case Stage::FourthPanel:
                    if (Shown("fourthPanel"))
                        Press("fourthPanelButton");
                    else
                        Settle(0.1);
                    break;
                case Stage::FirstTap:
                    t.Tap(Cell(TutorialScript::kTapCell1).node());
                    break;
                case Stage::SecondTap:
                    t.Tap(Cell(TutorialScript::kTapCell2).node());
                    break;
                case Stage::Closing:
                    Settle(0.1);
                    break;
                // ClosingPanel, Ended and None land here: no action leads on from them to another
                // stage. FAIL returns from the function, which also ends the loop, so asking for a
                // stage already passed fails here.
                default:
                    FAIL() << "the tutorial ended before the stage asked for";
            }
        }
    }
    // "TutorialPlayer" is the exception among these: it has to outlive the tutorial, so only its
    // presence is checked.
    void ExpectFlagsCleared() {
        const GameManager& gm = GameManager::Main();
        EXPECT_FALSE(gm.tutorial);
        EXPECT_FALSE(gm.tutorialInProgress);
        EXPECT_EQ(t.prefs.GetInt("intermediate"), 0);
        EXPECT_TRUE(t.prefs.HasKey("TutorialPlayer"));
    }
    // A normal-mode save of level 1 with its first word drawn, made by playing it.
    std::string SaveFirstWord(const std::string& xml) {
        // Opening selects a word, and its letters are copied out before Draw, so the drawing
        // doesn't depend on where the selection goes afterwards. The save is returned as the raw
        // stored string, which lets a test compare it later character for character.
        Open(xml, 0, kWordTopic);
        std::vector<std::string> tokens;
        for (const SingleCell* c : grid().selectedWordCells)
            tokens.push_back(c->defaultValue);
        Draw(tokens);
        return t.prefs.GetString("gamestaten");
    }
};

TEST_F(TutorialTest, AFirstRunWalksEveryStageAndEndsOnAPlayableBoard) {
    StartTutorial(Shipped("05-english-easy.xml"));
    GameManager& gm = GameManager::Main();
    EXPECT_TRUE(Shown("firstPanel"));
    EXPECT_TRUE(Shown("SkipTutorial"));
    EXPECT_TRUE(gm.openedPanels) << "no drawing under a tutorial panel";
    EXPECT_FALSE(gm.tutorial) << "taken when the board opened";
    EXPECT_EQ(t.prefs.GetString("TutorialPlayer"), "true");
    // A copy of the list, because the taps later in the test move the selection to other words.
    // The cells themselves stay valid, as the same board stays open to the end.
    const std::vector<SingleCell*> firstWord = grid().selectedWordCells;

    AdvanceTo(Stage::SecondPanel);
    EXPECT_FALSE(Shown("firstPanel"));
    EXPECT_TRUE(Shown("secondPanel"));
    AdvanceTo(Stage::Demonstration);
    EXPECT_TRUE(Shown("InteractionControl"));
    EXPECT_TRUE(Shown("Blocker1")) << "nothing takes touches while the hand draws";
    // Gives the hand time to get under way; two points are the least that make a visible stroke.
    Settle(0.5);
    EXPECT_TRUE(Shown("hand"));
    EXPECT_GE(Find("demonstrationLine")->line.points.size(), 2u);

    AdvanceTo(Stage::FourthPanel);
    EXPECT_FALSE(Shown("fourthPanel")) << "the panel waits for the word to fill in";
    // Steps frame by frame with a limit, so a panel that never opens fails at the ASSERT below and
    // doesn't hang the test.
    for (int frame = 0; frame < 300 && !Shown("fourthPanel"); ++frame)
        t.Frame();
    ASSERT_TRUE(Shown("fourthPanel"));
    // The demonstration drew the selected word and the board filled it in.
    for (const SingleCell* c : firstWord)
        EXPECT_TRUE(c->isHint) << c->node().name();
    EXPECT_TRUE(Find("demonstrationLine")->line.points.empty());
    // Already 1 at the fourth panel, before the first tap is asked for. Taps therefore can't be
    // judged by this value alone.
    EXPECT_EQ(t.prefs.GetInt("intermediate"), 1);
    EXPECT_FALSE(t.prefs.HasKey("gamestaten")) << "a tutorial board saves nothing";

    AdvanceTo(Stage::FirstTap);
    EXPECT_TRUE(Shown("mask"));
    EXPECT_TRUE(Shown("tapHint"));
    EXPECT_TRUE(Shown("hand"));
    AdvanceTo(Stage::SecondTap);
    EXPECT_TRUE(Shown("Blocker2"));
    EXPECT_FALSE(Shown("Blocker1"));
    // SelectedWord gives text that contains the names of the word's cells, so finding the tapped
    // cell's name shows that the tap moved the selection to a word through it.
    EXPECT_NE(SelectedWord().find(TutorialScript::kTapCell1), std::string::npos);
    AdvanceTo(Stage::Closing);
    EXPECT_NE(SelectedWord().find(TutorialScript::kTapCell2), std::string::npos);
    AdvanceTo(Stage::ClosingPanel);
    EXPECT_EQ(Find("thirdPanel/text")->text.value, "continue filling \n the next words");
    // Back to 0 as soon as the closing panel is up, not only when its button is pressed.
    EXPECT_EQ(t.prefs.GetInt("intermediate"), 0);
    EXPECT_FALSE(Shown("mask"));
    EXPECT_FALSE(t.prefs.HasKey("gamestaten"));

    Press("thirdPanelButton");
    EXPECT_EQ(tutorial().stage(), Stage::Ended);
    ExpectFlagsCleared();
    EXPECT_FALSE(gm.openedPanels);
    EXPECT_FALSE(Shown("SkipTutorial"));
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "InGame");
    // Normal play on the same board: its next step saves, with the word the tutorial showed.
    t.Tap(Cell("1-4").node());
    // The tap itself enters no letter. The filled cells in this save come from the word the
    // demonstration drew, which went unsaved while the tutorial ran. Level 0 is the index
    // StartTutorial passes to Open.
    const std::optional<SaveData> saved = SaveGameState::Instance().LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->levelID, 0);
    EXPECT_FALSE(saved->cellsFilled.empty());
}

TEST_F(TutorialTest, TheMathsTutorialDrawsItsFiveNumbers) {
    StartTutorial(Shipped("09-maths-easy.xml"), kMathsTopic);
    // activeSelf looks at each text's own switch, so the check tells which of the two wordings was
    // chosen whatever the state of the panel around them.
    EXPECT_TRUE(Find("firstPanel/mathsText")->activeSelf());
    EXPECT_FALSE(Find("firstPanel/text")->activeSelf());
    std::string word;
    for (const SingleCell* c : grid().selectedWordCells)
        word += (word.empty() ? "" : " ") + c->defaultValue;
    // Guards the comparison below: with five numbers, the expected text is five entries joined by
    // single spaces.
    ASSERT_EQ(grid().selectedWordCells.size(), 5u);
    AdvanceTo(Stage::Demonstration);
    // The preview spells the drawing as the hand passes the numbers, spaced ("9 7 5 3 1").
    std::string longest;
    // Samples the preview on every frame and keeps the longest text, because the last text seen
    // need not be the complete one. For "9 7 5 3 1" the length grows 1, 3, 5, 7, 9. The frame
    // limit ends the loop if the stage never changes.
    for (int frame = 0; frame < 600 && tutorial().stage() == Stage::Demonstration; ++frame) {
        t.Frame();
        const std::string& shown = Find("TextPreview/text")->text.value;
        if (shown.size() > longest.size()) longest = shown;
    }
    EXPECT_EQ(longest, word);
    EXPECT_EQ(tutorial().lineDrawTutorial->placesForMaths.size(), 5u);
    AdvanceTo(Stage::ClosingPanel);
    Press("thirdPanelButton");
    ExpectFlagsCleared();
}

TEST_F(TutorialTest, OnlyTheCellTheHandShowsTakesATap) {
    StartTutorial(Shipped("05-english-easy.xml"));
    AdvanceTo(Stage::FirstTap);
    const std::string before = SelectedWord();
    t.Tap(Cell("1-4").node());  // covered by the blocker
    EXPECT_EQ(SelectedWord(), before);
    EXPECT_EQ(tutorial().stage(), Stage::FirstTap);
    EXPECT_EQ(tutorial().i, 0);
    t.Tap(*Find("key:A"));  // keys too
    // Cells of the demonstrated word are hints by now and are left out; in the others, a letter
    // would mean that the key press got through.
    for (const SingleCell* c : grid().currentPuzzleCells)
        if (!c->isHint) {
            EXPECT_TRUE(c->inputValue.empty()) << c->node().name();
        }
}

TEST_F(TutorialTest, TapsOutsideTheTapStageDoNotAdvanceIt) {
    StartTutorial(Shipped("05-english-easy.xml"));
    AdvanceTo(Stage::FourthPanel);
    // The tap flag is already set here, so the tap below shows that the script goes by its stage
    // and not by the flag alone.
    ASSERT_EQ(t.prefs.GetInt("intermediate"), 1);
    // Calls the cell's handler directly, which gets past the touch blockers that would stop a real
    // tap.
    Cell("1-4").OnSetAsSelectedCell();  // a tap that reaches a cell before the tap stage
    EXPECT_EQ(tutorial().stage(), Stage::FourthPanel);
    AdvanceTo(Stage::Closing);
    Cell(TutorialScript::kTapCell2).OnSetAsSelectedCell();  // a third tap
    // Waits slightly longer than the script's own delay, so the closing panel is due; the extra
    // tap must neither hold it back nor carry the script further.
    Settle(TutorialScript::kFourthPanelDelay + 0.1);
    EXPECT_EQ(tutorial().stage(), Stage::ClosingPanel);
}

TEST_F(TutorialTest, FromSettingsTheClosingPanelSaysSoAndGoesHome) {
    // Both settings have to be in place before the board opens. The preference is the text "true"
    // or "false", not a number.
    t.prefs.SetString("SettingsTutorial", "true");
    GameManager::Main().returnToSettings = true;
    StartTutorial(Shipped("05-english-easy.xml"));
    AdvanceTo(Stage::ClosingPanel);
    EXPECT_EQ(Find("thirdPanel/text")->text.value, "tutorial \n completed");
    Press("thirdPanelButton");
    // The scene change requested by the button needs frames to take effect before the active scene
    // is read.
    t.Frames(2);
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
    EXPECT_EQ(t.prefs.GetString("SettingsTutorial"), "false");
    EXPECT_EQ(GameManager::Main().isGameBegin, 1);
    ExpectFlagsCleared();
}

// Skipping, by the button or the back key, at every stage and from either start.
struct SkipCase {
    // The stage the tutorial is played to before the skip.
    Stage at;
    // Decides where the skip must lead: to the Home scene when true, to the same board in normal
    // play when false.
    bool fromSettings;
    bool backKey;
};

std::string SkipCaseName(const ::testing::TestParamInfo<SkipCase>& info) {
    // Indexed by the numeric value of Stage, so the order has to match the enum. A new stage needs
    // its name at the same place, or the later cases are misnamed. {FourthPanel, false, true}
    // becomes "FourthPanelFirstRunByBackKey". GoogleTest wants these names unique and without
    // spaces.
    static const char* stages[] = {"None",         "FirstPanel", "SecondPanel", "Demonstration",
                                   "FourthPanel",  "FirstTap",   "SecondTap",   "Closing",
                                   "ClosingPanel", "Ended"};
    return std::string(stages[static_cast<int>(info.param.at)]) +
           (info.param.fromSettings ? "FromSettings" : "FirstRun") +
           (info.param.backKey ? "ByBackKey" : "ByButton");
}

class TutorialSkipTest : public TutorialTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(TutorialSkipTest, LeavesTheFlagsClearedAndTheSaveForTheNextBoard) {
    const SkipCase c = GetParam();
    const std::string xml = WithGivenLastLetter(Shipped("05-english-easy.xml"));
    // A normal board is played first, so that there is a save the tutorial could overwrite. It
    // uses the same level and the same text as the tutorial board.
    const std::string save = SaveFirstWord(xml);
    ASSERT_FALSE(save.empty());
    if (c.fromSettings) t.prefs.SetString("SettingsTutorial", "true");
    StartTutorial(xml);
    // There is no break on purpose: the last open cell wins, which is the one WithGivenLastLetter
    // marked.
    SingleCell* given = nullptr;
    for (SingleCell* cell : grid().currentPuzzleCells)
        if (!cell->blocked) given = cell;
    ASSERT_TRUE(given->isHint);
    // The name is kept because the cell belongs to this board. Loading Home or reopening the level
    // replaces the board, so the pointer is used only in the branch that stays on it, and the cell
    // is looked up again by name afterwards.
    const std::string givenName = given->node().name();
    EXPECT_EQ(given->valueText->text.value, "") << "hidden while the tutorial runs";
    AdvanceTo(c.at);
    if (c.backKey)
        t.Back();
    else
        Press("SkipTutorial");
    t.Frames(2);
    ExpectFlagsCleared();
    // Compares the whole stored text, so even a rewrite with slightly different progress would
    // show.
    EXPECT_EQ(t.prefs.GetString("gamestaten"), save) << "the tutorial replaced the saved level";
    if (c.fromSettings) {
        EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
        EXPECT_EQ(t.prefs.GetString("SettingsTutorial"), "false");
    } else {
        EXPECT_EQ(t.engine().scenes().activeSceneName(), "InGame");
        EXPECT_FALSE(GameManager::Main().openedPanels);
        EXPECT_FALSE(Shown("SkipTutorial"));
        EXPECT_FALSE(Shown("Blocker1"));
        Settle(2.2);  // a word being revealed keeps the board's own blocker up a moment
        EXPECT_FALSE(Shown("InteractionControl"));
        EXPECT_EQ(given->valueText->text.value, given->defaultValue) << "given letters shown";
    }
    // The next board of the level is a normal one: saved progress back, given letter shown.
    Reopen();
    // Gives the new board time to restore its progress before the cells are checked.
    Settle(1.5);
    EXPECT_EQ(tutorial().stage(), Stage::None);
    const std::optional<SaveData> saved = SaveGameState::Instance().LoadData();
    ASSERT_TRUE(saved.has_value());
    // cellsFilled holds positions in currentPuzzleCells, so the restored board must list its cells
    // in the same order as the one that saved.
    for (int index : saved->cellsFilled)
        EXPECT_TRUE(grid().currentPuzzleCells[static_cast<size_t>(index)]->isHint) << index;
    SingleCell& last = Cell(givenName);
    EXPECT_EQ(last.valueText->text.value, last.defaultValue);
}

// The first run is skipped once at each stage from FirstPanel to ClosingPanel. The start from
// settings is sampled at an early, a middle and a late stage, and both starts include the back
// key.
INSTANTIATE_TEST_SUITE_P(EveryStage, TutorialSkipTest,
                         ::testing::Values(SkipCase{Stage::FirstPanel, false, false},
                                           SkipCase{Stage::SecondPanel, false, false},
                                           SkipCase{Stage::Demonstration, false, false},
                                           SkipCase{Stage::FourthPanel, false, true},
                                           SkipCase{Stage::FirstTap, false, false},
                                           SkipCase{Stage::SecondTap, false, true},
                                           SkipCase{Stage::Closing, false, false},
                                           SkipCase{Stage::ClosingPanel, false, false},
                                           SkipCase{Stage::FirstPanel, true, false},
                                           SkipCase{Stage::Demonstration, true, true},
                                           SkipCase{Stage::SecondTap, true, false}),
                         SkipCaseName);

TEST_F(TutorialTest, LeavingTheBoardMidTutorialTearsItDown) {
    StartTutorial(Shipped("05-english-easy.xml"));
    AdvanceTo(Stage::FirstTap);
    // Leaves by loading the scene directly, with neither the skip button nor the closing button,
    // so the clearing has to come from the board's tear-down.
    t.engine().scenes().LoadScene("Home");
    t.Frames(2);
    ExpectFlagsCleared();
    // Written as "false" even though this run never set it.
    EXPECT_EQ(t.prefs.GetString("SettingsTutorial"), "false");
    EXPECT_EQ(t.prefs.GetString("TutorialPlayer"), "true");
}

TEST_F(TutorialTest, AStaleTapStageFlagDoesNotReachALaterBoard) {
    // A run killed during the tap stage left "intermediate" at 1.
    t.prefs.SetInt("intermediate", 1);
    // Only tutorialInProgress is set and the request flag is not, which is why this test calls
    // Open itself and not StartTutorial.
    GameManager::Main().tutorialInProgress = true;
    Open(Shipped("05-english-easy.xml"));
    EXPECT_EQ(t.prefs.GetInt("intermediate"), 0);
    EXPECT_FALSE(GameManager::Main().tutorialInProgress);
    EXPECT_EQ(tutorial().stage(), Stage::None);
    t.Tap(Cell(TutorialScript::kTapCell1).node());
    EXPECT_EQ(tutorial().i, 0);
    EXPECT_FALSE(Shown("mask"));
    // The tap on the cell counts as a plain move here, where in a tutorial the same tap would have
    // advanced the script and saved nothing.
    EXPECT_TRUE(t.prefs.HasKey("gamestaten")) << "a normal board saves";
}

}  // namespace
