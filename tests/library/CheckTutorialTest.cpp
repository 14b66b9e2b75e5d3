// The library's tutorial check: who gets the tutorial, the loading bar before it, and that
// nothing is set up when the library closes first.
#include <functional>
#include <vector>

#include "crossword/CheckTutorial.h"
#include "crossword/TutorialScript.h"
#include "session/GameManager.h"
#include "tests/library/LibraryFixture.h"

namespace qvtest {
namespace {

// The base constructor runs first and stores TutorialPlayer for a returning player. Deleting it
// here makes each test start with a new one.
class CheckTutorialTest : public LibraryTest {
  protected:
    CheckTutorialTest() { t.prefs.DeleteKey("TutorialPlayer"); }
    // Null unless exactly one active node has this name, which is how the tests tell that no
    // tutorial was offered.
    CheckTutorial* check() {
        qv::Node* n = Active("CheckTutorial");
        return n ? n->GetComponent<CheckTutorial>() : nullptr;
    }
};

TEST_F(CheckTutorialTest, ANewPlayerGetsTheWordOrTheMathsTutorialAfterTheBar) {
    for (bool maths : {false, true}) {
        // The round before has stored the key, so without this the maths round would meet a
        // returning player.
        t.prefs.DeleteKey("TutorialPlayer");
        GameManager::Main().choosenMathsLevel = maths;
        LoadLibrary();
        ASSERT_NE(check(), nullptr) << maths;
        EXPECT_GT(check()->progress(), 0);
        // Stops 0.4 seconds short of the delay, to see the bar nearly full with nothing set. The
        // 0.5 seconds further down then carry the clock past the end.
        t.Seconds(CheckTutorial::kDelay - 0.4);
        EXPECT_GE(check()->progress(), 90) << "the bar is nearly full";
        EXPECT_FALSE(GameManager::Main().tutorial) << "nothing is set before the board opens";
        EXPECT_FALSE(GameManager::Main().tutorialInProgress);
        t.Seconds(0.5);
        Settle();
        ASSERT_EQ(Scene(), "InGame") << maths;
        // The word round must land on topic 5 and the maths round on topic 9, both at their first
        // level, index 0.
        EXPECT_EQ(GameManager::Main().currentTopicIndex, maths ? 9 : 5);
        EXPECT_EQ(GameManager::Main().player_chose_level, 0);
        EXPECT_EQ(GameManager::Main().currentIndex, maths ? "Maths Easy" : "English Easy");
        EXPECT_TRUE(GameManager::Main().tutorialInProgress);
        ASSERT_NE(TutorialScript::tutorialScript(), nullptr);
        EXPECT_EQ(TutorialScript::tutorialScript()->stage(), TutorialScript::Stage::FirstPanel);
        EXPECT_EQ(t.prefs.GetString("TutorialPlayer"), "true");
        // The next round expects no tutorial in progress while its bar runs, so this one is ended
        // first.
        TutorialScript::tutorialScript()->End();
    }
}

TEST_F(CheckTutorialTest, ChallengesResumesAndReturningPlayersGetNone) {
    // Each entry sets one reason for having no tutorial. They are functions because they must run
    // after the reset in the loop, which would wipe anything set earlier.
    const std::vector<std::function<void()>> cases = {
        [] { GameManager::Main().isChallengeMode = true; },
        [] { GameManager::Main().previousLevelLoad = true; },
        [this] { t.prefs.SetString("TutorialPlayer", "false"); },  // only its presence counts
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        GameManager::ResetForTesting();
        t.prefs.DeleteKey("TutorialPlayer");
        cases[k]();
        LoadLibrary();
        EXPECT_EQ(check(), nullptr) << k;
        // Waits well past the delay, so that a tutorial starting late would be caught too.
        t.Seconds(CheckTutorial::kDelay + 1.5);
        Settle();
        EXPECT_FALSE(GameManager::Main().tutorial) << k;
        EXPECT_FALSE(GameManager::Main().tutorialInProgress) << k;
        // A resumed level opens on its board, as a normal one.
        if (TutorialScript* tutorial = TutorialScript::tutorialScript()) {
            EXPECT_EQ(tutorial->stage(), TutorialScript::Stage::None) << k;
        }
    }
}

// The back key leaves half a second into the bar, before the delay has run out.
TEST_F(CheckTutorialTest, LeavingDuringTheBarSetsNothingUp) {
    LoadLibrary();
    ASSERT_NE(check(), nullptr);
    t.Seconds(0.5);  // the topics register with the back key
    t.Back();
    Settle();
    ASSERT_EQ(Scene(), "Home");
    // The whole delay passes again on Home: a timer that outlived the library would fire in this
    // time and change the scene or the flags.
    t.Seconds(CheckTutorial::kDelay + 1);
    EXPECT_EQ(Scene(), "Home");
    EXPECT_FALSE(GameManager::Main().tutorial);
    EXPECT_FALSE(GameManager::Main().tutorialInProgress);
    EXPECT_FALSE(t.prefs.HasKey("TutorialPlayer")) << "the next visit offers it again";
}

TEST_F(CheckTutorialTest, TheBarCoversTheTopics) {
    LoadLibrary();
    ASSERT_NE(check(), nullptr);
    qv::Node* card = Active("OnLoadMagazineContent:5");
    ASSERT_NE(card, nullptr);
    // The hit test at a topic card's position must return the check's node, so a tap there cannot
    // open the topic while the bar is up.
    EXPECT_EQ(t.engine().HitTest(card->WorldPosition()), &check()->node());
}

}  // namespace
}  // namespace qvtest
