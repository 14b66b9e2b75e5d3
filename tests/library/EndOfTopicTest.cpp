// The board's end-of-topic panels: the next-level button on a topic's last level shows
// AllLevelClear (its button goes Home); a topic finished for the first time also shows
// AllLevelCompleteManager, which says the whole game is done when the first five topics add up to
// 160 levels (its button opens the library).
#include "crossword/GamePlayScreenButtons.h"
#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/AllLevelCompleteManager.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"
#include "tests/library/LibraryFixture.h"

namespace {

class EndOfTopicTest : public qvtest::LibraryTest {
  protected:
    // The board on level `level` of English Easy, its level-clear popup up.
    void OnLevel(int level) {
        GameManager& gm = GameManager::Main();
        gm.currentTopicIndex = 5;
        gm.topicId = static_cast<TopicId>(5);
        gm.currentIndex = "English Easy";
        gm.player_chose_level = level;
        LoadLibrary();
        ASSERT_TRUE(library().PrepareLevel(5, level));
        LoadInGame();
        buttons = GamePlayScreenButtons::Instance();
        ASSERT_NE(buttons, nullptr);
        buttons->levelClearPopUp->SetActive(true);
    }
    GamePlayScreenButtons* buttons = nullptr;
};

TEST_F(EndOfTopicTest, TheLastLevelsNextButtonShowsTheEndOfTopic) {
    GameManager::Main().isPlayingNewLevel = false;
    OnLevel(31);
    buttons->OnClickLibrary();
    t.Frames(1);
    EXPECT_FALSE(IsActive("LevelClearPopUp"));
    ASSERT_TRUE(IsActive("AllLevelClear"));
    EXPECT_EQ(Active("AllLevelClear/header")->text.value,
              "YOU HAVE COMPLETED ALL LEVELS OF English Easy");
    EXPECT_FALSE(IsActive("AllLevelCompleteManager"));  // a replay: no congratulation
    EXPECT_TRUE(GameManager::Main().openedPanels);
    GameManager::Main().isGameBegin = 0;
    t.Tap(*Active("AllLevelClear/Exit"));
    EXPECT_EQ(GameManager::Main().isGameBegin, 1);
    t.Frames(2);
    EXPECT_EQ(Scene(), "Home");
    EXPECT_FALSE(GameManager::Main().openedPanels);
}

TEST_F(EndOfTopicTest, OtherLevelsGoOnToTheNextLevel) {
    OnLevel(30);
    buttons->OnClickLibrary();
    t.Frames(3);
    EXPECT_EQ(GameManager::Main().player_chose_level, 31);
    EXPECT_EQ(*XMLParser::Instance().PuzzleToLoad()->tag, "english-easy-32");
}

TEST_F(EndOfTopicTest, AFirstFinishCongratulatesAndChecksForTheWholeGame) {
    struct Case {
        std::vector<int> highest;
        bool online;
        const char* message1;
        const char* message2;
        const char* button;
        int total;
    } cases[] = {
        {{32, 32, 32, 32, 32, 32},
         true,
         "You have completed all levels of Quorvelle!",
         "Show off your new vocabulary by challenging your friends!",
         "Great",
         160},
        {{32, 32, 32, 32, 31, 32},
         true,
         "You have completed all levels in English Easy",
         "Continue playing and complete all topics!",
         "Okay",
         159},
        // Other topics do not count towards the game's 160.
        {{0, 0, 0, 0, 0, 32, 32, 32, 32, 32, 32},
         true,
         "You have completed all levels in English Easy",
         "Continue playing and complete all topics!",
         "Okay",
         0},
        {{32, 32, 32, 32, 32, 32},
         false,
         "You have completed all levels in English Easy",
         "Continue playing and complete all topics!",
         "Okay",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total << " online " << c.online);
        highest = c.highest;
        http.online = true;
        GameManager::Main().isPlayingNewLevel = true;
        OnLevel(31);
        http.online = c.online;
        buttons->OnClickLibrary();
        ASSERT_TRUE(IsActive("AllLevelCompleteManager"));
        EXPECT_TRUE(IsActive("AllLevelClear"));
        EXPECT_EQ(Active("message1")->text.value, "You have completed all levels in English Easy");
        Settle();
        auto* panel = Active("AllLevelCompleteManager")->GetComponent<AllLevelCompleteManager>();
        EXPECT_EQ(panel->totalLevelsCompleted, c.total);
        EXPECT_EQ(Active("message1")->text.value, c.message1);
        EXPECT_EQ(Active("message2")->text.value, c.message2);
        EXPECT_EQ(Active("buttonText")->text.value, c.button);
        Active("LaodTopicsScene")->Press();  // offline, the no-internet popup lies above it
        t.Frames(2);
        EXPECT_EQ(Scene(), "library");
    }
}

}  // namespace
