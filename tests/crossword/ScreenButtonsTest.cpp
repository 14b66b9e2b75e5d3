// The puzzle screen's buttons: pause, the exit confirmation, restart, home, the next level with
// its bonus-quiz and last-level turns, the memory-mode replay, and the back key on the board.
#include "tests/crossword/BoardFixture.h"

#include "crossword/GamePlayScreenButtons.h"
#include "crossword/SaveGameState.h"
#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"
#include "ui/BackButtonManager.h"

namespace {

using qvtest::BoardTest;
using qvtest::FakeApi;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;
using ScreenType = BackButtonManager::ScreenType;

// Presses the puzzle screen's buttons on a six-level file and checks the panels, the back key's
// screen list and the scene that results. Three pieces of shared state tie the tests together:
// screenList, whose last entry decides what the back key does, GameManager's openedPanels, which
// holds back other panels, and DontTakeTouch, which is set once a level is cleared. Buttons that
// open a level go through the library, so its file path has to point at the fixture before they
// are pressed. Scene changes need frames to take effect.
class ScreenButtonsTest : public BoardTest {
  protected:
    // Opens level `level` of the six-level fixture file, as the library would.
    void OpenSix(int level, int mode = 0) {
        Open(qvtest::Fixture("six-levels.xml"), level, 5, mode);
        UseSixLevelFile();
    }
    // Position 5 is the topic OpenSix opens. Without this, restart or next level would read that
    // topic's regular file instead of the fixture.
    void UseSixLevelFile() {
        PuzzleLibrary::Instance()->gameMagazinesLibrary[5].dataFile =
            std::string(QUORVELLE_FIXTURE_DIR) + "/six-levels.xml";
    }
    // The reply has to be in place before SolveAll, since completing the board is what requests
    // it. The ASSERT ends just this helper, so a caller carries on after a failure.
    void CompleteWithStatus(int status) {
        http.answers["coin.save"] = [status](const std::string&) {
            return FakeApi::Ok(R"({"coin_id":1,"total_coin":1250,"status":)" +
                               std::to_string(status) + "}");
        };
        SolveAll();
        ASSERT_TRUE(Find("LevelClearPopUp")->activeSelf());
    }
    // Dereferences the instance unchecked, so a board has to be open first.
    GamePlayScreenButtons& buttons() { return *GamePlayScreenButtons::Instance(); }
    std::vector<ScreenType>& backList() { return BackButtonManager::Instance()->screenList; }
};

TEST_F(ScreenButtonsTest, OneBackKeyPressOnTheBoardAsksToLeave) {
    OpenSix(0);
    // The board's own entry stays at the bottom of the list while questions and panels are pushed
    // above it. Closing one must remove exactly its entry, or the next press would act on a panel
    // that is already gone.
    EXPECT_EQ(backList(), std::vector<ScreenType>{ScreenType::puzzle});
    t.Back();
    EXPECT_TRUE(Find("ExitConfirmation")->activeSelf());
    EXPECT_FALSE(Find("LineDrawer")->activeSelf());
    EXPECT_EQ(backList(), (std::vector<ScreenType>{ScreenType::puzzle, ScreenType::onexit}));
    EXPECT_EQ(XMLParser::Instance().puzzles.size(), 6u);  // the loader keeps the topic's levels
    t.Back();                                             // the question closes, the board stays
    EXPECT_FALSE(Find("ExitConfirmation")->activeSelf());
    EXPECT_TRUE(Find("LineDrawer")->activeSelf());
    EXPECT_EQ(backList(), std::vector<ScreenType>{ScreenType::puzzle});
    t.Back();  // and the next press asks again
    ASSERT_TRUE(Find("ExitConfirmation")->activeSelf());
    t.Tap(*Find("OnExitNoBtnClick"));
    EXPECT_FALSE(Find("ExitConfirmation")->activeSelf());
    EXPECT_EQ(backList(), std::vector<ScreenType>{ScreenType::puzzle});
    // With a modal panel up (a hint offer) the board's entry does not ask.
    GameManager::Main().openedPanels = true;
    // Called directly with the flag set by hand: the list still ends with the board's entry, so
    // openedPanels alone has to stop the question.
    BackButtonManager::Instance()->OnBackKey();
    EXPECT_FALSE(Find("ExitConfirmation")->activeSelf());
}

TEST_F(ScreenButtonsTest, PauseRegistersWithTheBackKeyWhichResumes) {
    OpenSix(0);
    t.Tap(*Find("OnClickPause"));
    EXPECT_TRUE(GameManager::Main().openedPanels);
    EXPECT_EQ(backList().back(), ScreenType::pause);
    t.Back();
    EXPECT_FALSE(Find("PausePanel")->activeSelf());
    EXPECT_FALSE(GameManager::Main().openedPanels);
    // Time must run again after resuming, or whatever waits on game time would stay frozen.
    EXPECT_EQ(t.engine().time().timeScale(), 1);
    EXPECT_EQ(backList(), std::vector<ScreenType>{ScreenType::puzzle});
    GameManager::Main().openedPanels = true;  // pause is ignored over another panel
    buttons().OnClickPause();
    EXPECT_FALSE(Find("PausePanel")->activeSelf());
}

TEST_F(ScreenButtonsTest, PausePanelSwitchesSoundAndMusic) {
    OpenSix(0);
    t.Tap(*Find("OnClickPause"));
    // With nothing stored, sound starts on and music off, so one tap on each moves them in
    // opposite directions: SoundState becomes 0 and MusicState 1.
    EXPECT_TRUE(Find("soundButton")->control.isOn);
    EXPECT_FALSE(Find("musicBtn")->control.isOn);
    EXPECT_TRUE(Find("soundOnText")->activeSelf());
    t.Tap(*Find("soundButton"));
    EXPECT_EQ(t.prefs.GetInt("SoundState"), 0);
    EXPECT_TRUE(Find("soundOffToggle")->activeSelf());
    t.Tap(*Find("musicBtn"));
    EXPECT_EQ(t.prefs.GetInt("MusicState"), 1);
    EXPECT_TRUE(Find("musicOnText")->activeSelf());
}

TEST_F(ScreenButtonsTest, TheExitConfirmationLeavesForHome) {
    OpenSix(0);
    t.Tap(*Find("OnClickPause"));
    t.Tap(*Find("HomeButtonClick"));
    EXPECT_FALSE(Find("PausePanel")->activeSelf());
    EXPECT_TRUE(Find("ExitConfirmation")->activeSelf());
    // The question takes over from the pause panel as the last entry, and time already runs at
    // normal speed before the player answers.
    EXPECT_EQ(backList().back(), ScreenType::onexit);
    EXPECT_EQ(t.engine().time().timeScale(), 1);
    t.Tap(*Find("OnExitYesBtnClick"));
    // The scene switch is not immediate; it is seen after the next frame.
    t.Frame();
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
    EXPECT_EQ(GameManager::Main().isGameBegin, 1);
}

TEST_F(ScreenButtonsTest, RestartDeletesTheSaveAndOpensTheLevelAgain) {
    OpenSix(2);
    Draw({"B", "A", "T"});
    ASSERT_TRUE(t.prefs.HasKey("gamestaten"));
    t.Tap(*Find("OnClickPause"));
    // The path picks the restart button that sits under the pause panel.
    t.Tap(*Find("PausePanel/OnClickRestart"));
    t.Frames(3);
    EXPECT_EQ(Find("levelText")->text.value, "LEVEL 3");
    EXPECT_EQ(Value("1-1"), "");
    // Restart parses the file again, so the old list has to be emptied first; otherwise there
    // would be 12 levels here.
    EXPECT_EQ(XMLParser::Instance().puzzles.size(), 6u);  // parsed once, not appended
}

TEST_F(ScreenButtonsTest, NextLevelOpensTheFollowingLevelInNormalMode) {
    // Starts in memory mode, so the difficulty of 0 checked at the end shows that moving on resets
    // the mode.
    OpenSix(0, 1);
    CompleteWithStatus(1);
    UseSixLevelFile();
    t.Tap(*Find("OnClickLibrary"));
    t.Frames(3);
    UseSixLevelFile();
    EXPECT_EQ(Find("levelText")->text.value, "LEVEL 2");
    EXPECT_EQ(GameManager::Main().player_chose_level, 1);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 0);
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
}

TEST_F(ScreenButtonsTest, NextAfterANewFifthLevelOffersTheBonusQuizOnce) {
    // Levels count from 0, so 4 is the fifth. Clearing it with status 1 sets hasBonusLevel, and
    // the next press on the button uses that flag up.
    OpenSix(4);
    CompleteWithStatus(1);
    ASSERT_EQ(t.prefs.GetInt("hasBonusLevel"), 1);
    int offers = 0;
    buttons().openBonusQuiz = [&offers] { ++offers; };
    t.Tap(*Find("OnClickLibrary"));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(t.prefs.GetInt("hasBonusLevel"), 0);
    // The offer closes the popup but keeps the board scene, because moving on is left to a second
    // press.
    EXPECT_FALSE(Find("LevelClearPopUp")->activeSelf());
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "InGame");
    // A second press goes on to the next level.
    buttons().OnClickLibrary();
    t.Frames(3);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
}

TEST_F(ScreenButtonsTest, NextAfterTheLastLevelShowsAllLevelsClearNewOrReplayed) {
    // Both statuses must end in the same panel, so the last level has to be recognised by its
    // position and not by the server's reply.
    for (int status : {1, 2}) {
        OpenSix(5);
        CompleteWithStatus(status);
        t.Tap(*Find("OnClickLibrary"));
        EXPECT_FALSE(Find("LevelClearPopUp")->activeSelf()) << status;
        ASSERT_TRUE(Find("AllLevelClear")->activeSelf()) << status;
        EXPECT_EQ(Find("AllLevelClear/header")->text.value,
                  "YOU HAVE COMPLETED ALL LEVELS OF English Easy");
    }
}

TEST_F(ScreenButtonsTest, HomeAndMemoryModeClearTheBackKeyBlock) {
    OpenSix(0);
    CompleteWithStatus(1);
    ASSERT_TRUE(GameManager::Main().DontTakeTouch);
    t.Tap(*Find("LoadMemoryLevel"));
    t.Frames(3);
    // The new board must release the block set by the cleared level, or its back key would do
    // nothing.
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 1);
    EXPECT_EQ(Find("modeText")->text.value, "MEMORY");
    t.Back();  // the memory-mode board's back key works
    EXPECT_TRUE(Find("ExitConfirmation")->activeSelf());
    t.Back();

    UseSixLevelFile();
    CompleteWithStatus(1);
    ASSERT_TRUE(GameManager::Main().DontTakeTouch);
    t.Tap(*Find("OnclickHome"));
    t.Frames(2);
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
    // Going home empties the loader, unlike the back key's question on the board, which leaves the
    // six levels in place.
    EXPECT_TRUE(XMLParser::Instance().puzzles.empty());
    EXPECT_EQ(t.engine().time().timeScale(), 1);
}

TEST_F(ScreenButtonsTest, HintPopupRegistersWithTheBackKey) {
    OpenSix(0);
    t.Tap(*Find("OnHintBtnClick"));
    EXPECT_EQ(backList().back(), ScreenType::hint);
    t.Back();
    EXPECT_FALSE(Find("HintPopup")->activeSelf());
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_EQ(backList(), std::vector<ScreenType>{ScreenType::puzzle});
}

TEST_F(ScreenButtonsTest, AHandOverThatCannotReadItsLevelOpensNothing) {
    OpenSix(0);
    PuzzleLibrary& library = *PuzzleLibrary::Instance();
    library.gameMagazinesLibrary[5].dataFile = "/nonexistent/puzzles.xml";
    EXPECT_FALSE(library.RestartLevel());
    UseSixLevelFile();
    // The file has positions 0 to 5, so 6 is one past the last level although the file itself
    // reads well.
    GameManager::Main().player_chose_level = 6;
    EXPECT_FALSE(library.RestartLevel());
    // Gives a scene change that was wrongly requested time to show before the level text is
    // checked.
    t.Frames(2);
    EXPECT_EQ(Find("levelText")->text.value, "LEVEL 1");  // still the same board
}

}  // namespace
