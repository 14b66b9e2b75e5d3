// The library's hand-overs to the board: topic, level and mode for each of its callers.
#include <filesystem>

#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"
#include "tests/crossword/BoardFixture.h"

namespace {

// Starts from the Home scene and follows the library as it hands a topic, level and mode to the
// board. The choice travels through shared state: GameManager holds the topic and level, the
// "difficulty" preference holds the mode, and XMLParser holds the parsed levels. Tests fill that
// state with stale values first, call one of the library's entry points, then check the state and
// the board that appears after a few frames.
class PuzzleLibraryTest : public qvtest::BoardTest {
  protected:
    // The frame lets the requested scene come up before library() dereferences the instance, which
    // it does without a null check.
    PuzzleLibraryTest() {
        t.engine().scenes().LoadScene("Home");  // the fixture's home scene has a library
        t.Frame();
    }
    PuzzleLibrary& library() { return *PuzzleLibrary::Instance(); }
    void Arrive() {
        t.Frames(3);
        ASSERT_EQ(t.engine().scenes().activeSceneName(), "InGame");
    }
};

TEST_F(PuzzleLibraryTest, ElevenTopicsWithTheirFiles) {
    ASSERT_EQ(library().gameMagazinesLibrary.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        const PuzzleLibrary::Magazine& m = library().gameMagazinesLibrary[static_cast<size_t>(i)];
        EXPECT_TRUE(std::filesystem::exists(m.dataFile)) << m.dataFile;
        EXPECT_EQ(m.displayName, Topics::DisplayName(i));
    }
    EXPECT_EQ(library().DataFile(11), "");
}

TEST_F(PuzzleLibraryTest, TutorialsOpenTheFirstLevelOfTheirTopic) {
    GameManager& gm = GameManager::Main();
    gm.player_chose_level = 7;
    t.prefs.SetInt("difficulty", 1);
    XMLParser::Instance().xmlFile = qvtest::PuzzleXml(qvtest::OpenGrid());
    XMLParser::Instance().BreakdownXML();  // a list left over from another topic
    ASSERT_TRUE(library().OnLoadTutorial());
    EXPECT_EQ(gm.TopicPosition(), 5);
    EXPECT_EQ(gm.currentTopicIndex, 5);
    EXPECT_EQ(gm.currentIndex, "English Easy");
    EXPECT_EQ(gm.player_chose_level, 0);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 0);
    EXPECT_EQ(XMLParser::Instance().puzzleToLoad, 0);
    // The leftover list also has a level at position 0, so the tag is what shows that it was
    // replaced.
    EXPECT_EQ(XMLParser::Instance().PuzzleToLoad()->tag, "english-easy-01");
    Arrive();
    ASSERT_TRUE(library().OnLoadTutorialForMaths());
    EXPECT_EQ(gm.currentTopicIndex, 9);
    EXPECT_EQ(gm.currentIndex, "Maths Easy");
    Arrive();
    EXPECT_TRUE(grid().built);
    EXPECT_TRUE(Find("keyboardDigits")->activeSelf());
}

TEST_F(PuzzleLibraryTest, ResumingOpensTheSavedTopicLevelAndMode) {
    GameManager& gm = GameManager::Main();
    // The two topic values disagree on purpose: resuming must follow currentTopicIndex, 2, and
    // bring TopicPosition() into line with it.
    gm.topicId = static_cast<TopicId>(4);  // last tapped: another topic
    gm.currentTopicIndex = 2;
    gm.player_chose_level = 3;
    gm.previousLoadedDifficulty = 1;
    ASSERT_TRUE(library().previousLevelLoaded());
    EXPECT_EQ(gm.TopicPosition(), 2);
    EXPECT_EQ(gm.currentIndex, "Geography");
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 1);
    Arrive();
    EXPECT_EQ(Find("levelText")->text.value, "LEVEL 4");
    EXPECT_EQ(Find("modeText")->text.value, "MEMORY");
}

TEST_F(PuzzleLibraryTest, ModeChoiceSetsTheModeAndOpensTheBoard) {
    library().PrepareLevel(5, 2);
    library().SelectModeOfPlay(1);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 1);
    Arrive();
    // This second choice is made from the open board, without another PrepareLevel.
    library().SelectModeOfPlay(0);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 0);
}

}  // namespace
