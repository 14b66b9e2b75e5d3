// The clocks, completion with the level reward, the level-clear popup, the after-level ad
// counter, the challenge hand-over and statistics.
#include "tests/crossword/BoardFixture.h"

#include "crossword/BestTimes.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {

using qvtest::BoardTest;
using qvtest::FakeApi;
using qvtest::FixturePuzzle;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;

class CompletionTest : public BoardTest {
  protected:
    void AnswerCoinSave(int total, int status) {
        http.answers["coin.save"] = [total, status](const std::string&) {
            return FakeApi::Ok(R"({"coin_id":1,"total_coin":)" + std::to_string(total) +
                               R"(,"status":)" + std::to_string(status) + "}");
        };
    }
    std::string Text(std::string_view path) { return Find(path)->text.value; }
};

TEST_F(CompletionTest, ClockTextAndTheOneHourNotice) {
    Open(PuzzleXml(OpenGrid()));
    GridManager& g = grid();
    g.capturedTime = 58.99f;
    g.TickClock(0.02f);
    EXPECT_EQ(g.niceTime, "00:00:59");
    g.TickClock(1.0f);
    EXPECT_EQ(g.niceTime, "00:01:00");
    EXPECT_EQ(Text("timerText"), "00:01:00");
    EXPECT_EQ(g.currentStatistics.startTime, "00:01:00");
    g.capturedTime = 3599.0f;
    g.TickClock(0.5f);
    EXPECT_EQ(g.niceTime, "00:59:59");
    EXPECT_FALSE(Find("challengeTimeout")->activeSelf());
    g.TickClock(0.6f);  // the first hour is reached: the notice, and the text stays
    EXPECT_TRUE(g.checkTimer);
    EXPECT_TRUE(Find("challengeTimeout")->activeSelf());
    EXPECT_EQ(g.niceTime, "00:59:59");
    EXPECT_EQ(Text("timerText"), "00:59:59");
    EXPECT_EQ(g.currentStatistics.startTime, "01:60:00");
}

// The desktop loop sleeps between the clock's seconds: the board asks to wake just past the next.
TEST_F(CompletionTest, TheClockWakesTheGameAtItsNextSecond) {
    Open(PuzzleXml(OpenGrid()));
    GridManager& g = grid();
    g.capturedTime = 12.25f;
    EXPECT_NEAR(g.SecondsToNextClockTick(), 0.75, 0.01);  // counting up
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    gm.ChallengeID = 7;
    g.timer = 30.4f;
    EXPECT_NEAR(g.SecondsToNextClockTick(), 0.4, 0.01);  // counting the challenger's time down
    g.timer = 0;
    g.negativeTimer = 0.3f;
    EXPECT_NEAR(g.SecondsToNextClockTick(), 0.7, 0.01);  // overtime ends a second on
    g.isComplete = true;
    EXPECT_EQ(g.SecondsToNextClockTick(), 0);  // stopped: no wake of its own
}

TEST_F(CompletionTest, PauseStopsTheClockAndResumeRestartsIt) {
    Open(PuzzleXml(OpenGrid()));
    Settle(1);
    EXPECT_GT(grid().capturedTime, 0.9f);
    t.Tap(*Find("OnClickPause"));
    t.Frame();
    const float before = grid().capturedTime;
    EXPECT_TRUE(Find("PausePanel")->activeSelf());
    EXPECT_EQ(t.engine().time().timeScale(), 0);
    Settle(5);
    EXPECT_EQ(grid().capturedTime, before);
    t.Tap(*Find("OnClickResume"));
    EXPECT_FALSE(Find("PausePanel")->activeSelf());
    Settle(1);
    EXPECT_GT(grid().capturedTime, before + 0.9f);
}

TEST_F(CompletionTest, TimeAwayCountsOnceOnAChallengersClock) {
    GameManager::Main().isChallengeMode = true;
    Open(PuzzleXml(OpenGrid()));
    GridManager& g = grid();
    // Suspended (no game time passes, as on a phone): the time away is added on return.
    t.engine().SendApplicationPause(true);
    t.engine().time().SetTimeScale(0);
    const float before = g.capturedTime;
    Settle(10);
    t.engine().time().SetTimeScale(1);
    t.engine().SendApplicationPause(false);
    EXPECT_NEAR(g.capturedTime, before + 10, 1.01f);
    // Minimised while frames go on (the desktop): the clock counted it already.
    const float again = g.capturedTime;
    t.engine().SendApplicationPause(true);
    Settle(10);
    t.engine().SendApplicationPause(false);
    EXPECT_NEAR(g.capturedTime, again + 10, 1.01f);
    // A resume without a pause adds nothing.
    const float last = g.capturedTime;
    t.engine().SendApplicationPause(false);
    EXPECT_EQ(g.capturedTime, last);
}

TEST_F(CompletionTest, AwayFromTheGameTheOverlayCoversTheBoardAndWhatWasOpenComesBack) {
    Open(PuzzleXml(OpenGrid()));
    GameManager& gm = GameManager::Main();
    auto loading = [this] { return Find("LoadingPanel")->activeSelf(); };
    t.engine().input().ApplicationFocus(false);
    t.Frame();
    EXPECT_TRUE(loading());
    EXPECT_TRUE(gm.openedPanels) << "no drawing while away";
    Settle(LoadingPanel::kTimeLimitSeconds + 5);
    EXPECT_FALSE(Find("NoInternetPopUp")->activeSelf()) << "no answer is awaited while away";
    t.engine().input().ApplicationFocus(true);
    t.Frame();
    EXPECT_FALSE(loading());
    EXPECT_FALSE(gm.openedPanels);
    // The pause panel open before: it is still modal afterwards.
    t.Tap(*Find("OnClickPause"));
    t.engine().SendApplicationFocus(false);
    t.engine().SendApplicationFocus(true);
    EXPECT_TRUE(Find("PausePanel")->activeSelf());
    EXPECT_TRUE(gm.openedPanels);
    t.Tap(*Find("OnClickResume"));
    // A busy overlay shown for an answer stays, with its time limit.
    ShowLoadingPanel();
    t.engine().SendApplicationFocus(false);
    t.engine().SendApplicationFocus(true);
    EXPECT_TRUE(loading());
    Settle(LoadingPanel::kTimeLimitSeconds + 1);
    EXPECT_TRUE(Find("NoInternetPopUp")->activeSelf());
}

TEST_F(CompletionTest, FirstCompletionPaysAndShowsYouWon) {
    GameManager::Main().total_coins = 1000;
    AnswerCoinSave(1250, 1);
    Open(PuzzleXml(OpenGrid()));
    SolveAll();
    ASSERT_TRUE(grid().isComplete);
    const auto saves = http.Calls("coin.save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(FakeApi::Param(saves[0], "topic_id"), "6");
    EXPECT_EQ(FakeApi::Param(saves[0], "level_id"), "1");
    EXPECT_EQ(FakeApi::Param(saves[0], "mode_id"), "0");
    EXPECT_EQ(FakeApi::Param(saves[0], "coin"), "250");
    EXPECT_TRUE(Find("LevelClearPopUp")->activeSelf());
    EXPECT_EQ(Text("LevelClearPopUp/levelText"), "Level 1");
    EXPECT_EQ(Text("resultText"), "YOU WON");
    EXPECT_EQ(Text("coinText"), "250");
    EXPECT_TRUE(Find("LevelClearPopUp/coinIcon")->activeSelf());
    EXPECT_EQ(Text("typeText"), "Normal : English Easy");
    EXPECT_TRUE(Find("LoadMemoryLevel")->activeSelf());
    EXPECT_EQ(Text("scoreText"), "1250");
    GameManager& gm = GameManager::Main();
    EXPECT_EQ(gm.total_coins, 1250);
    EXPECT_TRUE(gm.isPlayingNewLevel);
    EXPECT_TRUE(gm.DontTakeTouch);
    EXPECT_TRUE(gm.openedPanels);
    EXPECT_EQ(t.prefs.GetFloat("finalScore"), 1250.0f);
    EXPECT_EQ(t.prefs.GetInt("fixture-01"), 1);  // the level's completion marker
    EXPECT_FALSE(t.prefs.HasKey("gamestaten"));  // saved progress is gone
    EXPECT_FALSE(t.prefs.HasKey("statecelln"));
    EXPECT_FALSE(Find("LineDrawer")->activeSelf());
    EXPECT_FALSE(Find("LoadingPanel")->activeSelf());
    ASSERT_EQ(t.analytics.events.size(), 1u);
    EXPECT_EQ(t.analytics.events[0].name, "LevelComplete");
    EXPECT_GE(t.analytics.flushes, 1);
}

TEST_F(CompletionTest, TheFinishedBoardShowsBeforeTheBusyOverlayAndTakesNoTouch) {
    AnswerCoinSave(1250, 1);
    Open(PuzzleXml(OpenGrid()));
    // Every word but the last, then the last one drawn: the reveal plays out uncovered.
    while (!grid().isComplete && Find("LevelClearPopUp") &&
           !Find("LevelClearPopUp")->activeSelf()) {
        std::vector<std::string> answer;
        for (const SingleCell* c : grid().selectedWordCells)
            answer.push_back(c->defaultValue);
        grid().CheckAnswer(answer);
        t.Frames(1);
        for (int i = 0; i < 240 && grid().isfilling; ++i)
            t.Frame();
    }
    ASSERT_TRUE(grid().isComplete);
    EXPECT_FALSE(Find("LoadingPanel")->activeSelf());
    EXPECT_TRUE(http.Calls("coin.save").empty());
    EXPECT_TRUE(GameManager::Main().openedPanels) << "no pause, no leaving meanwhile";
    Settle(1);
    EXPECT_EQ(http.Calls("coin.save").size(), 1u);
}

TEST_F(CompletionTest, TheCardShowsTheTimeTakenAndTheBestTimeOfTheLevelAndMode) {
    AnswerCoinSave(1250, 1);
    Open(PuzzleXml(OpenGrid()));
    Settle(65);
    SolveAll();
    ASSERT_TRUE(Find("LevelClearPopUp")->activeSelf());
    // The reward rolls up to 250 on a twin label; coinText holds 250 throughout.
    EXPECT_EQ(Text("coinText"), "250");
    Settle(1);
    EXPECT_FALSE(Find("coinCount")->activeSelf());
    EXPECT_EQ(Find("coinText")->text.color.a, 255);
    const std::string first = Text("timeText");
    EXPECT_GE(first, "00:01:05");
    EXPECT_EQ(Text("bestText"), first) << "the first time is the best so far";
    EXPECT_FALSE(Find("newBestMark")->activeSelf());
    const std::optional<int> kept = BestTimes::Best(5, 1, 0);
    ASSERT_TRUE(kept.has_value());

    // A faster replay is a new best; the card says so.
    AnswerCoinSave(1250, 2);
    Reopen();
    SolveAll();
    Settle(1);
    EXPECT_LT(Text("timeText"), first);
    EXPECT_EQ(Text("bestText"), Text("timeText"));
    EXPECT_TRUE(Find("newBestMark")->activeSelf());
    // No reward row on a replay: the card closes up instead of leaving a hole.
    EXPECT_FALSE(Find("rewardRow")->activeSelf());
    EXPECT_GT(Find("timesRow")->localPosition.y, 95);

    // A slower one keeps the best; memory mode has its own.
    const std::string best = Text("bestText");
    Reopen();
    Settle(70);
    SolveAll();
    Settle(1);
    EXPECT_EQ(Text("bestText"), best);
    EXPECT_FALSE(Find("newBestMark")->activeSelf());
    EXPECT_FALSE(BestTimes::Best(5, 1, 1).has_value());
}

TEST_F(CompletionTest, AResumedBoardsTimeIsNoRecord) {
    // Its clock did not run from the board's start: the card shows it, and keeps no record.
    AnswerCoinSave(1250, 1);
    Open(PuzzleXml(OpenGrid()));
    Draw({"B", "A", "T"});
    Reopen();
    Settle(2);
    ASSERT_EQ(Value("1-1"), "B") << "the board was restored";
    SolveAll();
    Settle(1);
    ASSERT_TRUE(Find("LevelClearPopUp")->activeSelf());
    EXPECT_FALSE(grid().timeIsRecord);
    EXPECT_FALSE(BestTimes::Best(5, 1, 0).has_value());
    EXPECT_EQ(Text("bestText"), "-");
    EXPECT_FALSE(Find("newBestMark")->activeSelf());
}

TEST_F(CompletionTest, BestTimesAreKeptPerTopicLevelAndMode) {
    EXPECT_EQ(BestTimes::Key(5, 1, 0), "bestTime_5_1_0");
    struct Case {
        int topic, level, mode, seconds;
        std::optional<int> before, after;
    };
    const Case cases[] = {
        {5, 1, 0, 80, std::nullopt, 80},    // the first time is the record
        {5, 1, 0, 95, 80, 80},              // a slower one changes nothing
        {5, 1, 0, 60, 80, 60},              // a faster one replaces it
        {5, 1, 1, 120, std::nullopt, 120},  // memory mode keeps its own
        {5, 2, 0, 200, std::nullopt, 200},  // so does another level
        {6, 1, 0, 30, std::nullopt, 30},    // and another topic
        {5, 1, 0, -5, 60, 60},              // a negative time is no time
        {5, 1, 0, 0, 60, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BestTimes::Record(c.topic, c.level, c.mode, c.seconds), c.before) << c.seconds;
        EXPECT_EQ(BestTimes::Best(c.topic, c.level, c.mode), c.after) << c.seconds;
    }
    EXPECT_EQ(BestTimes::Best(5, 1, 1), 120);
    // A damaged value is no record, and the next time replaces it.
    t.prefs.SetString("bestTime_7_3_0", "fast");
    EXPECT_EQ(BestTimes::Best(7, 3, 0), std::nullopt);
    EXPECT_EQ(BestTimes::Record(7, 3, 0, 400), std::nullopt);
    EXPECT_EQ(BestTimes::Best(7, 3, 0), 400);
}

TEST_F(CompletionTest, AReplayShowsContinuePlayingAndNoCoin) {
    AnswerCoinSave(1250, 2);
    GameManager::Main().isPlayingNewLevel = true;
    Open(PuzzleXml(OpenGrid()));
    SolveAll();
    EXPECT_EQ(Text("resultText"), "continue playing next levels");
    EXPECT_FALSE(Find("LevelClearPopUp/coinIcon")->activeSelf());
    EXPECT_FALSE(GameManager::Main().isPlayingNewLevel);
}

TEST_F(CompletionTest, MemoryModeCompletion) {
    AnswerCoinSave(1500, 1);
    Open(PuzzleXml(OpenGrid()), 0, 5, 1);
    SolveAll();
    EXPECT_EQ(FakeApi::Param(http.Calls("coin.save").at(0), "mode_id"), "1");
    EXPECT_TRUE(GameManager::Main().playerChooseNewMemoryLevel);
    EXPECT_EQ(Text("resultText"), "YOU WON");
    EXPECT_EQ(Text("typeText"), "Memory : English Easy");
    EXPECT_FALSE(Find("LoadMemoryLevel")->activeSelf());
}

TEST_F(CompletionTest, TheFifthLevelsFirstCompletionOffersTheBonusQuiz) {
    AnswerCoinSave(1250, 1);
    std::vector<FixturePuzzle> levels(6, OpenGrid());
    Open(PuzzleXml(levels), 4);
    SolveAll();
    EXPECT_EQ(t.prefs.GetInt("hasBonusLevel"), 1);
}

TEST_F(CompletionTest, AnUnknownStatusShowsNothing) {
    AnswerCoinSave(1250, 3);
    Open(PuzzleXml(OpenGrid()));
    SolveAll();
    EXPECT_FALSE(Find("LevelClearPopUp")->activeSelf());
    EXPECT_TRUE(Find("LoadingPanel")->activeSelf());  // until its own time limit
}

TEST_F(CompletionTest, OfflineCompletionCreditsTwoHundredFiftyOnce) {
    GameManager::Main().total_coins = 1000;
    Open(PuzzleXml(OpenGrid()));
    http.online = false;  // the probe and the request both fail
    SolveAll();
    t.Frames(5);
    GameManager& gm = GameManager::Main();
    EXPECT_EQ(gm.total_coins, 1250);
    EXPECT_EQ(t.prefs.GetFloat("finalScore"), 1250.0f);
    EXPECT_EQ(Text("scoreText"), "1250");
    EXPECT_EQ(t.prefs.GetInt("BadRequest"), 1);
    EXPECT_EQ(t.prefs.GetInt("BadRequestTopic"), 6);
    EXPECT_EQ(t.prefs.GetInt("BadRequestLevel"), 1);
    EXPECT_TRUE(Find("LevelClearPopUp")->activeSelf());
    EXPECT_FALSE(t.prefs.HasKey("fixture-01"));  // completed only once the backend says so
    EXPECT_EQ(t.prefs.GetInt("adsLevel"), 1);    // the counter moved once
    // The popup says what was credited.
    EXPECT_EQ(Text("resultText"), "YOU WON");
    EXPECT_TRUE(Find("LevelClearPopUp/coinIcon")->activeSelf());
    EXPECT_EQ(Text("coinText"), "250");
}

TEST_F(CompletionTest, OfflineTheDeviceJudgesWhetherTheCompletionIsAFirstOne) {
    struct Case {
        const char* name;
        int mode;
        int highestLevel;  // the last user record's progress in the topic (-1: none yet)
        bool memoryDone;   // level 1 is among the memory-mode completions
        bool marker;       // the level's completion marker is set
        bool first;
    };
    const std::vector<Case> cases = {
        {"new level", 0, 0, false, false, true},
        {"replay", 0, 1, false, false, false},
        {"no record, no marker", 0, -1, false, false, true},
        {"no record, completed before", 0, -1, false, true, false},
        {"new in memory mode", 1, 1, false, true, true},
        {"memory-mode replay", 1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager& gm = GameManager::Main();
        gm.total_coins = 1000;
        gm.isPlayingNewLevel = gm.playerChooseNewMemoryLevel = !c.first;  // stale from before
        gm.topicType.clear();
        gm.userCurrentLevelDetails.clear();
        if (c.highestLevel >= 0) gm.topicType.assign(11, Topic{TopicId::English, c.highestLevel});
        gm.userCurrentLevelDetails.assign(11, UserLevelDetails{});
        if (c.memoryDone) gm.userCurrentLevelDetails[5].level_completed = {1};
        t.prefs.DeleteKey("BadRequest");
        if (c.marker)
            t.prefs.SetInt("fixture-01", 1);
        else
            t.prefs.DeleteKey("fixture-01");
        http.online = true;
        Open(PuzzleXml(OpenGrid()), 0, 5, c.mode);
        http.online = false;
        SolveAll();
        t.Frames(5);
        EXPECT_EQ(gm.total_coins, c.first ? 1250 : 1000);
        EXPECT_EQ(Text("resultText"), c.first ? "YOU WON" : "continue playing next levels");
        EXPECT_EQ(Find("LevelClearPopUp/coinIcon")->activeSelf(), c.first);
        EXPECT_EQ(t.prefs.HasKey("BadRequest"), c.first);
    }
}

TEST_F(CompletionTest, EverySecondCompletionIsFollowedByAnAd) {
    Open(PuzzleXml(OpenGrid()));
    int ads = 0;
    grid().decideAfterLevelAd = [&ads] { ++ads; };
    std::vector<int> stored, shown;
    for (int i = 0; i < 5; ++i) {
        grid().PlayAdsAfter2Level();
        stored.push_back(t.prefs.GetInt("adsLevel"));
        shown.push_back(ads);
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_TRUE(GameManager::Main().adsAfterTwoLevels);
    EXPECT_FALSE(GameManager::Main().adsForHints);
}

TEST_F(CompletionTest, ChallengeOvertimeCompletesTheBoardAndSendsANegativeTime) {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    gm.ChallengeID = 7;
    gm.ChallengeTime = 2;
    Open(PuzzleXml(OpenGrid()), 0, 5, 1);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 0);  // challenges play in normal mode
    EXPECT_FALSE(Find("OnClickPause")->activeSelf());
    EXPECT_TRUE(Find("ExitChallenge")->activeSelf());
    EXPECT_FALSE(Find("OnHintBtnClick")->activeSelf());
    EXPECT_TRUE(Find("timerText")->activeSelf());
    Settle(1);
    EXPECT_EQ(Text("timerText"), "00:00:00");
    EXPECT_EQ(grid().niceTime, "00:00:00");
    Settle(1.5);
    EXPECT_FALSE(grid().isComplete);  // the count-down ran out; overtime counts
    Settle(1.2);
    ASSERT_TRUE(grid().isComplete);
    t.Frames(3);
    const auto updates = http.Calls("challenge.update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(FakeApi::Param(updates[0], "challenge_id"), "7");
    EXPECT_EQ(FakeApi::Param(updates[0], "game_time"), "-1");
    EXPECT_EQ(t.prefs.GetInt("lastChallengeId"), 7);
    EXPECT_EQ(t.prefs.GetInt("fixture-01"), 1);  // responseCode 1: the completion sequence
    EXPECT_TRUE(http.Calls("coin.save").empty());
    EXPECT_FALSE(t.prefs.HasKey("gamestaten"));  // a challenge board saves nothing
}

TEST_F(CompletionTest, TheChallengerSendsTheSolvingTime) {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    gm.challengeFriendUserID = "42";
    gm.send_wager_coin = 500;
    gm.challengeModeType = 1;
    gm.challengePuzzleNumber = 0;
    http.answers["challenge.send"] = [](const std::string&) {
        return FakeApi::Ok(R"({"challenge_id":99,"coin":500,"challenge_time":7})");
    };
    Open(PuzzleXml(OpenGrid()));
    Settle(61);
    SolveAll();
    const auto sends = http.Calls("challenge.send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(FakeApi::Param(sends[0], "friend_user_id"), "42");
    EXPECT_EQ(FakeApi::Param(sends[0], "coin"), "500");
    const double seconds = std::stod(FakeApi::Param(sends[0], "challenge_time"));
    EXPECT_GE(seconds, 61);
    EXPECT_LT(seconds, 90);
    EXPECT_EQ(FakeApi::Param(sends[0], "topic_id"), "5");
    EXPECT_EQ(t.prefs.GetInt("lastChallengeId"), 99);
    EXPECT_TRUE(GameManager::Main().DontTakeTouch);
}

TEST_F(CompletionTest, Statistics) {
    Open(PuzzleXml(OpenGrid()));
    EXPECT_EQ(grid().currentStatistics.puzzleNumer, 1);
    Draw({"B", "A", "T"});
    Cell("2-1").inputValue = "O";
    Cell("2-2").inputValue = "X";
    Cell("2-3").inputValue = "E";
    grid().OnUpdateStatistics();
    const PuzzleStatistics& s = grid().currentStatistics;
    EXPECT_EQ(s.completePercent, 66);  // 6 of 9
    EXPECT_EQ(s.correctBoxes, 5);
    EXPECT_EQ(s.inCorrectBoxes, 1);
    EXPECT_EQ(s.correctWords, 1);   // BAT
    EXPECT_EQ(s.completeWords, 1);  // OXE (A, X and an empty cell down are not complete)
    EXPECT_EQ(s.incorrectWords, 1);
}

}  // namespace
