// The random opponent search in the library: found (the board three seconds later), nobody to
// play (253), a random challenge already waiting (254), and cancelling it by its button or the
// back key, which leaves the search and challenge mode for the ordinary topics.
#include <gtest/gtest.h>

#include "crossword/XMLParser.h"
#include "tests/challenges/ChallengeFixture.h"

namespace qvtest {
namespace {

class RandomSearchTest : public ChallengeFixture {
  protected:
    // The wager is chosen for a random opponent; the library opens in challenge mode and topic
    // 5 is picked.
    void Search() {
        OpenHome(1000);
        GameManager& gm = GameManager::Main();
        gm.ChooseRandomChallenger = true;
        gm.isChallengeMode = true;
        t.engine().scenes().LoadScene("library");
        t.Frames(2);
        Settle();
        Tap("OnLoadMagazineContent:5");
        Settle();
        ASSERT_TRUE(IsActive("ChooseRandomPlayer"));
    }
    void FoundBilal() {
        api.Answer("user.getRandom",
                   FakeApi::Ok(R"({"user_id":17,"user_name":"Bilal","current_level":3,)"
                               R"("total_coin":900,"facebook_id":117,"profile_picture":""})"));
    }
};

TEST_F(RandomSearchTest, AFoundOpponentIsPlayedThreeSecondsLater) {
    FoundBilal();
    Search();
    GameManager& gm = GameManager::Main();
    EXPECT_EQ(Text("friendName"), "Bilal");
    EXPECT_EQ(Text("decesionTxt1"), "player found");
    EXPECT_EQ(Text("userName"), Prefs::Get(PrefKeys::UserName));
    EXPECT_TRUE(IsActive("vsImage"));
    EXPECT_TRUE(IsActive("ChooseRandomPlayer/subPanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(gm.challengeFriendUserID, "17");
    const int count = static_cast<int>(XMLParser::Instance().puzzles.size());
    EXPECT_GE(gm.challengePuzzleNumber, 0);
    EXPECT_LT(gm.challengePuzzleNumber, count - 1);  // never the topic's last
    EXPECT_EQ(BackList().back(), Type::randomPanel);
    t.Seconds(2.9);
    EXPECT_EQ(scene(), "library");
    t.Seconds(0.2);
    EXPECT_EQ(scene(), "InGame");
    EXPECT_FALSE(gm.ChooseRandomChallenger);
    EXPECT_EQ(gm.challengeModeType, 2);
    EXPECT_TRUE(gm.isChallengeMode);
}

TEST_F(RandomSearchTest, NobodyToPlayOrAChallengeAlreadyWaitingHaveTheirPanels) {
    struct Case {
        int code;
        const char* panel;
    };
    for (const Case& c : {Case{253, "noUserPanel"}, Case{254, "inProgressPanel"}}) {
        SCOPED_TRACE(c.code);
        api.Answer("user.getRandom", FakeApi::Fail(c.code));
        Search();
        EXPECT_TRUE(IsActive(c.panel));
        EXPECT_FALSE(IsActive("LoadingPanel"));
        Tap(std::string(c.panel) + "/OnCloseClick");
        EXPECT_FALSE(IsActive("ChooseRandomPlayer"));
        EXPECT_FALSE(GameManager::Main().isChallengeMode);
        EXPECT_EQ(scene(), "library");
    }
}

TEST_F(RandomSearchTest, CancellingStopsTheStartAndReturnsToTheTopics) {
    FoundBilal();
    Search();
    Tap("ChooseRandomPlayer/Cancel");
    ASSERT_TRUE(IsActive("ChallengeCancel"));
    t.Seconds(3.5);
    EXPECT_EQ(scene(), "library");  // the start was cancelled
    Tap("ExitPopUp");
    EXPECT_FALSE(IsActive("ChallengeCancel"));
    EXPECT_FALSE(IsActive("ChooseRandomPlayer"));  // no panel left behind
    GameManager& gm = GameManager::Main();
    EXPECT_FALSE(gm.ChooseRandomChallenger);
    EXPECT_FALSE(gm.isChallengeMode);
    EXPECT_EQ(Text("magazinesPanel/subtitle"), "Word puzzles");
    EXPECT_FALSE(IsActive("OnLoadMagazineContent:9"));
    // An ordinary topic now opens its levels.
    Tap("OnLoadMagazineContent:5");
    Settle();
    EXPECT_TRUE(IsActive("puzzlesPanel"));
}

TEST_F(RandomSearchTest, TheBackKeyCancelsTooAndThenClosesTheCancelPopup) {
    FoundBilal();
    Search();
    t.Back();
    EXPECT_FALSE(IsActive("ChooseRandomPlayer"));
    ASSERT_TRUE(IsActive("ChallengeCancel"));
    EXPECT_EQ(BackList().back(), Type::cancelPop);
    t.Seconds(3.5);
    EXPECT_EQ(scene(), "library");
    t.Back();
    EXPECT_FALSE(IsActive("ChallengeCancel"));
    EXPECT_FALSE(GameManager::Main().ChooseRandomChallenger);
    EXPECT_EQ(Text("magazinesPanel/subtitle"), "Word puzzles");
}

}  // namespace
}  // namespace qvtest
