// The board in a challenge: the times it sends (whole seconds from its clocks, time away counted
// on the count-down), a send or a report that fails (retry with the same values, leave), the
// completion popups, leaving the game (the penalty of the challenge being played), and the
// one-hour limit.
#include <gtest/gtest.h>

#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeRetryPanel.h"
#include "crossword/GamePlayScreenButtons.h"
#include "tests/challenges/ChallengeFixture.h"

namespace qvtest {
namespace {

// Gives each test a 500-coin wager against Bilal (17) and replies that succeed. Tests that care
// which wager is used set send_wager_coin and wager_coin apart: the challenger goes by the first,
// the opponent by the second.
class BoardChallengeTest : public ChallengeFixture {
  protected:
    BoardChallengeTest() {
        GameManager& gm = GameManager::Main();
        gm.challengeFriendUserID = "17";
        gm.send_wager_coin = 500;
        gm.wager_coin = 500;
        gm.challengeModeType = 1;
        api.Answer("challenge.send",
                   FakeApi::Ok(R"({"challenge_id":99,"coin":500,"challenge_time":30})"));
        api.Answer("challenge.update", FakeApi::Ok(R"({"challenge_id":7})"));
    }
    // Challenge id 0 makes this player the challenger, whose time counts up. Home comes first, as
    // opening it sets the user and the coins.
    void OpenAsChallenger() {
        OpenHome(1000);
        OpenBoard(PuzzleXml(OpenGrid()));
    }
    void OpenAsOpponent(double time = 60) {
        OpenHome(1000);
        OpenBoard(PuzzleXml(OpenGrid()), 7, time);
    }
};

TEST_F(BoardChallengeTest, TimesAreWholeSecondsOfTheClocks) {
    OpenAsOpponent();
    GridManager& g = grid();
    g.capturedTime = 3725.9f;  // an hour counted once
    EXPECT_EQ(g.ChallengerSeconds(), 3725);
    struct Case {
        float timer, overtime;
        int gameTime;
    };
    // The time left is cut to whole seconds. Once it is at or below 0 the overtime counts instead,
    // cut and negated: 1.2 seconds over give -1, but 0.5 seconds over still give 0.
    const std::vector<Case> cases = {
        {12.7f, 0, 12}, {0.4f, 0, 0},       {-0.3f, 0, 0},      {0, 0.5f, 0},
        {0, 1.2f, -1},  {-0.1f, 1.05f, -1}, {3725.5f, 0, 3725},
    };
    for (const Case& c : cases) {
        g.timer = c.timer;
        g.negativeTimer = c.overtime;
        EXPECT_EQ(g.OpponentSeconds(), c.gameTime) << c.timer << " " << c.overtime;
    }
}

TEST_F(BoardChallengeTest, TheChallengerSendsItsTimeAndSeesItsWager) {
    OpenAsChallenger();
    GameManager::Main().wager_coin = 100;  // an inbox view wrote another wager meanwhile
    grid().capturedTime = 41.6f;
    SolveAll();
    Settle();
    ASSERT_EQ(Calls("challenge.send").size(), 1u);
    const std::string time = LastParam("challenge.send", "challenge_time");
    EXPECT_EQ(time.find('.'), std::string::npos) << time;
    // Solving takes time of its own, so the 41.6 set above is a lower limit: cut to whole seconds,
    // at least 41.
    EXPECT_GE(std::stoi(time), 41);
    EXPECT_EQ(LastParam("challenge.send", "coin"), "500");
    EXPECT_EQ(LastParam("challenge.send", "type"), "1");
    ASSERT_TRUE(IsActive("challengeCompletedPopup"));
    EXPECT_EQ(Text("challengeCompletedPopup/wagerText"), "500");
    EXPECT_EQ(Text("challengeCompletedPopup/timerText"), ChallengeLook::TimeText(std::stoi(time)));
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 99);
    Tap("challengeCompletedPopup/OnBtnClick");
    t.Frames(3);
    EXPECT_EQ(scene(), "Home");
    EXPECT_FALSE(GameManager::Main().isChallengeMode);
}

TEST_F(BoardChallengeTest, AFailedSendOffersRetryWithTheSameValuesOrLeave) {
    struct Case {
        int code;
        std::string message;
        bool retry;
    };
    // After 250 or 254 the panel offers no Retry, just the way out. Code 12 gets the general text,
    // and the same send may be tried again.
    const std::vector<Case> cases = {
        {250, ChallengeRetryPanel::MessageFor(250, true), false},
        {254, ChallengeRetryPanel::MessageFor(254, true), false},
        {12, "Your challenge could not be sent.\nCheck your connection and try again.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        OpenAsChallenger();
        api.Answer("challenge.send", FakeApi::Fail(c.code));
        SolveAll();
        Settle();
        ASSERT_TRUE(IsActive("ChallengeRetryPanel"));
        EXPECT_EQ(Text("ChallengeRetryPanel/message"), c.message);
        EXPECT_EQ(IsActive("OnRetryClick"), c.retry);
        EXPECT_FALSE(IsActive("LoadingPanel"));
        if (c.retry) {
            // The whole call is kept for the comparison, so the retry must repeat every parameter,
            // the time and the wager included.
            const std::string first = Calls("challenge.send").back();
            api.Answer("challenge.send",
                       FakeApi::Ok(R"({"challenge_id":99,"coin":500,"challenge_time":30})"));
            Tap("OnRetryClick");
            Settle();
            EXPECT_EQ(Calls("challenge.send").back(), first);  // the very same call
            EXPECT_TRUE(IsActive("challengeCompletedPopup"));
            continue;
        }
        Tap("OnLeaveClick");
        t.Frames(3);
        EXPECT_EQ(scene(), "Home");
        EXPECT_TRUE(Calls("coin.update").empty());  // leaving what was not sent costs nothing
        EXPECT_FALSE(GameManager::Main().isChallengeMode);
    }
}

TEST_F(BoardChallengeTest, AFailedReportIsRetriedWithTheSameTimeAndA247ThenCountsAsDone) {
    OpenAsOpponent(60);
    api.online = false;
    SolveAll();
    Settle();
    api.online = true;
    ASSERT_TRUE(IsActive("ChallengeRetryPanel"));
    EXPECT_EQ(Text("ChallengeRetryPanel/title"), "Time not sent");
    const std::string gameTime = LastParam("challenge.update", "game_time");
    t.Seconds(30);  // the clock stopped with the board: a retry later sends the same time
    api.Answer("challenge.update", FakeApi::Fail(247));
    Tap("OnRetryClick");
    Settle();
    EXPECT_EQ(LastParam("challenge.update", "game_time"), gameTime);
    EXPECT_FALSE(IsActive("ChallengeRetryPanel"));
    ASSERT_TRUE(IsActive("ReceiverChallengePopup"));
    EXPECT_EQ(Text("ReceiverChallengePopup/timerCaption"), "Time left");
}

TEST_F(BoardChallengeTest, TheOpponentsPopupsShowItsOwnWagerThenItsResult) {
    GameManager& gm = GameManager::Main();
    gm.send_wager_coin = 100;  // its own last challenge, not the one answered
    gm.wager_coin = 1000;
    // Bilal (17) challenged and Asha (3) answered. The winner is 3, so the popup must speak to her
    // as the one who won, and 2000 is the two wagers of 1000 together.
    resultAnswer = ResultRecord(17, "Bilal", 3, "Asha", 2000, 3, 60, 21);
    OpenAsOpponent(60);
    Prefs::Set(PrefKeys::userID, 3);
    SolveAll();
    Settle();
    ASSERT_TRUE(IsActive("ReceiverChallengePopup"));
    EXPECT_EQ(Text("ReceiverChallengePopup/wagerText"), "1000");
    Tap("ReceiverChallengePopup/OnBtnClick");
    Settle();
    ASSERT_TRUE(IsActive("ChallengeResultPopup"));
    EXPECT_FALSE(gm.isChallengeMode);
    // The challenge state is cleared while the result popup is still open, so it does not depend
    // on how the player then goes Home.
    EXPECT_EQ(gm.ChallengeID, 0);
    EXPECT_EQ(Text("ChallengeResultPopup/_won_Lose_message"), "You beat Bilal and won");
    EXPECT_EQ(Text("ChallengeResultPopup/_coins_text"), "2000");
    Tap("ChallengeResultPopup/OnButtonClickHome");  // the close button goes Home too
    t.Frames(3);
    EXPECT_EQ(scene(), "Home");
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 0);
    EXPECT_FALSE(gm.DontTakeTouch);
}

TEST_F(BoardChallengeTest, TimeAwayCountsOnTheCountDown) {
    // A start of 95 leaves room for two absences of 10 seconds: the count-down stays above 0 and
    // both differences are plain subtractions.
    OpenAsOpponent(95);
    GridManager& g = grid();
    // Away with the board's frames stopped (a phone), then with frames running on (a minimised
    // window): the time away counts once either way.
    float before = g.timer;
    // With the component disabled no frame counts down, so the 10 seconds must come from the pause
    // calls. In the second half the frames count as well, and adding the absence on top would take
    // off 20.
    g.OnApplicationPause(true);
    g.SetEnabled(false);
    t.Seconds(10);
    g.SetEnabled(true);
    g.OnApplicationPause(false);
    EXPECT_NEAR(g.timer, before - 10, 0.2);
    before = g.timer;
    g.OnApplicationPause(true);
    t.Seconds(10);
    g.OnApplicationPause(false);
    EXPECT_NEAR(g.timer, before - 10, 0.2);
}

TEST_F(BoardChallengeTest, LeavingChargesTheWagerOfTheChallengeBeingPlayed) {
    struct Case {
        const char* what;
        std::string answer;
    };
    // The player gets Home and the challenge is cleared whether or not the server took the coins,
    // so a failed charge cannot hold anyone on the board.
    for (const Case& c : {Case{"charged", FakeApi::Ok(R"({"total_coin":500})")},
                          Case{"the charge failed", FakeApi::Fail(250)}}) {
        SCOPED_TRACE(c.what);
        OpenAsChallenger();
        GameManager& gm = GameManager::Main();
        gm.wager_coin = 100;  // an inbox view wrote another wager meanwhile
        api.Answer("coin.update", c.answer);
        Tap("ExitChallenge");
        ASSERT_TRUE(IsActive("ChallengeAbort"));
        EXPECT_EQ(Text("ChallengeAbort/coins"), "500 coins");
        Tap("OnChallenge");  // stay
        EXPECT_FALSE(IsActive("ChallengeAbort"));
        EXPECT_FALSE(gm.openedPanels);
        Tap("ExitChallenge");
        Tap("OffChallenge");
        Settle();
        t.Frames(3);
        EXPECT_EQ(LastParam("coin.update", "type"), "1");
        EXPECT_EQ(LastParam("coin.update", "coin"), "-500");
        EXPECT_EQ(scene(), "Home");  // also when the charge failed
        EXPECT_FALSE(gm.isChallengeMode);
        EXPECT_EQ(gm.ChallengeID, 0);
        // LastParam reads the newest call in the log, so without this clearing the second case
        // could pass on the charge made by the first.
        api.urls.clear();
    }
}

TEST_F(BoardChallengeTest, AnOpponentWhoLeavesReportsMinusOneAndTheBackKeyAsksFirst) {
    OpenAsOpponent(60);
    t.Back();
    ASSERT_TRUE(IsActive("ChallengeAbort"));
    t.Back();  // stays
    EXPECT_FALSE(IsActive("ChallengeAbort"));
    t.Back();
    ASSERT_TRUE(IsActive("ChallengeAbort"));
    Tap("OffChallenge");
    Settle();
    t.Frames(3);
    // An opponent gives up by reporting -1 as its time, the same value as one whole second of
    // overtime, and the game sends no charge. A challenger who leaves pays through coin.update
    // instead.
    EXPECT_EQ(LastParam("challenge.update", "game_time"), "-1");
    EXPECT_TRUE(Calls("coin.update").empty());
    EXPECT_EQ(scene(), "Home");
}

TEST_F(BoardChallengeTest, AFinishedBoardCostsNothingToLeave) {
    OpenAsChallenger();
    // The send fails after the board is complete, so the play is over though the challenge is not
    // sent. Leaving then costs 0 coins, where an unfinished board would cost the wager.
    api.Answer("challenge.send", FakeApi::Fail(12));
    SolveAll();
    Settle();
    ASSERT_TRUE(IsActive("ChallengeRetryPanel"));
    GamePlayScreenButtons::Instance()->ExitChallenge();  // were its button reached
    ASSERT_TRUE(IsActive("ChallengeAbort"));
    EXPECT_EQ(Text("ChallengeAbort/coins"), "0 coins");
    // Pressed on the node itself and not by a tap, as the dialog was opened by a direct call while
    // the retry panel was up.
    Active("OffChallenge")->Press();
    t.Frames(3);
    EXPECT_TRUE(Calls("coin.update").empty());
    EXPECT_EQ(scene(), "Home");
}

TEST_F(BoardChallengeTest, TheOneHourLimitEndsAChallengeOnly) {
    OpenAsChallenger();
    // This is 0.2 seconds short of the hour (3600 seconds), and the 20 frames must carry the clock
    // over it.
    grid().capturedTime = 3599.8f;
    t.Frames(20);
    ASSERT_TRUE(IsActive("ChallengeTimeout"));
    EXPECT_EQ(Text("ChallengeTimeout/title"), "Time is up");
    // The challenge has ended by the time the panel is up, before Exit is tapped, and it ends with
    // nothing sent or charged.
    EXPECT_FALSE(GameManager::Main().isChallengeMode);
    Tap("ChallengeTimeout/Exit");
    t.Frames(3);
    EXPECT_EQ(scene(), "Home");
    EXPECT_TRUE(Calls("challenge.send").empty());
    EXPECT_TRUE(Calls("coin.update").empty());
    // In ordinary play it is a note that closes.
    OpenBoard(PuzzleXml(OpenGrid()), 0, 60, /*challengeMode=*/false);
    grid().capturedTime = 3599.8f;
    t.Frames(20);
    ASSERT_TRUE(IsActive("ChallengeTimeout"));
    EXPECT_EQ(Text("ChallengeTimeout/title"), "An hour has passed");
    t.Back();
    EXPECT_FALSE(IsActive("ChallengeTimeout"));
    EXPECT_EQ(scene(), "InGame");
}

TEST_F(BoardChallengeTest, AChallengeLeftByTheConnectionPopupEndsAtHome) {
    OpenAsOpponent(60);
    api.online = false;
    SolveAll();
    Settle();
    api.online = true;
    ASSERT_TRUE(IsActive("ChallengeRetryPanel"));
    // The busy overlay's time limit and the connection popup are another way home.
    LoadHome();
    // No button of the board is pressed on this way out, so the mode and the id must be cleared by
    // going Home itself; otherwise they would linger into whatever is played next.
    Settle();
    GameManager& gm = GameManager::Main();
    EXPECT_FALSE(gm.isChallengeMode);
    EXPECT_EQ(gm.ChallengeID, 0);
}

TEST_F(BoardChallengeTest, AnOrdinaryBoardIgnoresAChallengeIdLeftBehind) {
    OpenHome(1000);
    // Id 42 and its 2 seconds play the leftovers of a challenge. Then 4 seconds pass: a count-down
    // from 2 would have run out, while the count-up must stand above 3.5.
    OpenBoard(PuzzleXml(OpenGrid()), 42, 2, /*challengeMode=*/false);
    t.Seconds(4);
    EXPECT_FALSE(grid().isComplete);  // no count-down that ends it unsolved
    EXPECT_GT(grid().capturedTime, 3.5f);
    EXPECT_TRUE(IsActive("OnClickPause"));
    api.Answer("coin.save", FakeApi::Ok(R"({"coin_id":1,"total_coin":1250,"status":1})"));
    SolveAll();
    Settle();
    EXPECT_EQ(Calls("coin.save").size(), 1u);
    EXPECT_TRUE(Calls("challenge.update").empty());
}

}  // namespace
}  // namespace qvtest
