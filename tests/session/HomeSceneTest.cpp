// The Home scene's start-up decision, login hand-over and the home screen's checks.
#include <gtest/gtest.h>

#include <memory>

#include "coins/CurrencyController.h"
#include "coins/PendingLevelRewards.h"
#include "coins/WatchAdsSuccessful.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "tests/support/TestEngine.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"

namespace qvtest {
namespace {

using Type = BackButtonManager::ScreenType;

class HomeSceneTest : public HomeFixture {
  protected:
    // Starts Home as a run that already passed start-up, so the home screen shows at once.
    void OpenHomeScreen(bool asGuest = true) {
        if (asGuest)
            Prefs::Set(PrefKeys::guestUser, "Guest");
        else
            Prefs::Delete(PrefKeys::guestUser);
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
    }
    std::vector<Type> BackList() const {
        auto* back = BackButtonManager::Instance();
        return back ? back->screenList : std::vector<Type>{};
    }
};

TEST_F(HomeSceneTest, AGuestStartsAtTheLoginScreenWithTheStoredSessionGone) {
    Prefs::Set(PrefKeys::userId, "7");
    Prefs::Set(PrefKeys::accessToken, "tok");
    Prefs::Set(PrefKeys::guestUser, "Guest");
    LoadHome();
    EXPECT_FALSE(Prefs::Has(PrefKeys::userId));
    EXPECT_FALSE(Prefs::Has(PrefKeys::accessToken));
    EXPECT_TRUE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("HomePanel"));
    EXPECT_TRUE(IsActive("LoadingScene"));
    EXPECT_TRUE(api.Calls("user.getDetail").empty());
}

TEST_F(HomeSceneTest, BackFromATutorialStartedInSettingsTheSettingsReopenOnce) {
    AnswerGuest();
    GameManager::Main().returnToSettings = true;
    OpenHomeScreen();
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_TRUE(IsActive("SettingsScreen"));
    EXPECT_FALSE(GameManager::Main().returnToSettings);
    OpenHomeScreen();
    EXPECT_FALSE(IsActive("SettingsScreen"));
}

TEST_F(HomeSceneTest, ARunThatPassedStartUpShowsTheHomeScreenWithoutTheLoader) {
    Prefs::Set(PrefKeys::gameStarted, 0);
    AnswerGuest();
    OpenHomeScreen();
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_FALSE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("StartLoader"));
    EXPECT_FALSE(IsActive("LoadingScene"));
    // The share invitation shows once per launch, for six seconds.
    EXPECT_TRUE(IsActive("sharePopUp"));
    EXPECT_FALSE(Prefs::Has(PrefKeys::gameStarted));
    t.Seconds(6.1);
    EXPECT_FALSE(IsActive("sharePopUp"));
}

TEST_F(HomeSceneTest, ASocialLoginIsResumedOrSignedOutAtStartUp) {
    struct Case {
        bool serverAnswers;
        bool homeShown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.serverAnswers);
        Prefs::Set(PrefKeys::isFacebookLoggedIn, 1);
        Prefs::Set(PrefKeys::userId, "3");
        Prefs::Set(PrefKeys::accessToken, "tok");
        Prefs::Set(PrefKeys::fbAccessToken, "fb");
        Prefs::Set(PrefKeys::UserName, "Asha");
        Prefs::Set(PrefKeys::userID, 3);
        AnswerGuest(640);
        if (!c.serverAnswers) api.Answer("user.getDetail", FakeApi::Fail(211));
        GameManager::Main().isGameBegin = 0;
        LoadHome();
        Settle();
        EXPECT_EQ(IsActive("HomePanel"), c.homeShown);
        EXPECT_EQ(IsActive("LoginPanel"), !c.homeShown);
        EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), c.homeShown ? 1 : 0);
        for (const auto key :
             {PrefKeys::userId, PrefKeys::accessToken, PrefKeys::fbAccessToken, PrefKeys::UserName})
            EXPECT_EQ(Prefs::Has(key), c.homeShown) << key.name;
        EXPECT_EQ(Prefs::Has(PrefKeys::userID), c.homeShown);
        if (c.homeShown) {
            EXPECT_EQ(GameManager::Main().total_coins, 640);
        }
    }
}

TEST_F(HomeSceneTest, AResumeWithoutAUsableAnswerEndsAtTheConnectionPopup) {
    Prefs::Set(PrefKeys::isFacebookLoggedIn, 1);
    AnswerGuest();
    api.Answer("user.update", FakeApi::Fail(211));  // the push token is refused
    LoadHome();
    Settle();
    EXPECT_FALSE(IsActive("HomePanel"));
    EXPECT_TRUE(IsActive("StartLoader/loadPanel"));
    t.Seconds(29);
    EXPECT_FALSE(IsActive("NoInternetPopUp"));
    t.Seconds(1.5);
    EXPECT_TRUE(IsActive("NoInternetPopUp"));
}

TEST_F(HomeSceneTest, TheGuestButtonSignsInAndShowsTheServersBalance) {
    AnswerGuest(1000);
    LoadHome();
    t.Seconds(2);  // the loading overlay
    Tap("LoginPanel/OnClick:1");
    Settle();
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_FALSE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(Prefs::Get(PrefKeys::guestUser), "Guest");
    EXPECT_EQ(Prefs::Get(PrefKeys::userId), "7");
    EXPECT_EQ(Prefs::Get(PrefKeys::user_id), "7");
    EXPECT_EQ(Prefs::Get(PrefKeys::accessToken), "tok7");
    EXPECT_EQ(Text("scoreText"), "1000");
    EXPECT_EQ(FakeApi::Param(api.Calls("user.login").at(0), "type"), "1");
    EXPECT_EQ(FakeApi::Param(api.Calls("user.login").at(0), "device_token"), "test-device-0001");
}

TEST_F(HomeSceneTest, TheGuestButtonOfflineShowsTheMessageAndSendsNothing) {
    AnswerGuest();
    LoadHome();
    t.Seconds(2);
    api.online = false;
    Tap("LoginPanel/OnClick:1");
    Settle();
    EXPECT_TRUE(IsActive("LoginPanel/noConnection"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(api.Calls("user.login").empty());
    // A push-token answer other than success leaves the player at the login screen.
    api.online = true;
    api.Answer("user.update", FakeApi::Fail(211));
    Tap("LoginPanel/OnClick:1");
    Settle();
    EXPECT_FALSE(IsActive("LoginPanel/noConnection"));
    EXPECT_TRUE(IsActive("LoginPanel"));
    EXPECT_TRUE(IsActive("LoadingPanel"));
    EXPECT_FALSE(IsActive("HomePanel"));
}

TEST_F(HomeSceneTest, AGuestLoginThatTheServerRefusesShowsTheConnectionPopup) {
    for (const char* refused : {"user.login", "user.getDetail"}) {
        SCOPED_TRACE(refused);
        AnswerGuest();
        api.Answer(refused, FakeApi::Fail(211));
        GameManager::Main().isGameBegin = 0;
        LoadHome();
        t.Seconds(2);
        Tap("LoginPanel/OnClick:1");
        Settle();
        EXPECT_TRUE(IsActive("NoInternetPopUp"));
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_TRUE(IsActive("LoginPanel"));
        EXPECT_FALSE(IsActive("HomePanel"));
        EXPECT_TRUE(api.Calls("user.update").empty());
    }
}

TEST_F(HomeSceneTest, PlayAndMathsOpenTheLibraryWithTheirTopics) {
    for (int index : {1, 0, 1}) {
        SCOPED_TRACE(index);
        AnswerGuest();
        OpenHomeScreen();
        GameManager::Main().choosenMathsLevel = index == 0;  // the other way round before
        const int loads = libraryLoads;
        Tap("OnClick:" + std::to_string(index));
        EXPECT_EQ(libraryLoads, loads + 1);
        EXPECT_EQ(scene(), "library");
        EXPECT_EQ(GameManager::Main().choosenMathsLevel, index == 1);
    }
}

TEST_F(HomeSceneTest, AFailedRewardIsResentInItsModeUntilTheServerHasIt) {
    struct Case {
        int mode;
        bool serverAnswers;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.serverAnswers ? " answered" : " failed"));
        api.urls.clear();
        Prefs::Set(PrefKeys::BadRequest, 1);
        Prefs::Set(PrefKeys::BadRequestTopic, 6);
        Prefs::Set(PrefKeys::BadRequestLevel, 3);
        Prefs::Set(PrefKeys::BadRequestMode, c.mode);
        AnswerGuest(1000);
        // The server's balance: 1000 until the reward arrives.
        auto balance = std::make_shared<int>(1000);
        api.answers["user.getDetail"] = [balance](const std::string&) {
            return FakeApi::Detail(7, *balance);
        };
        api.answers["coin.save"] = [balance, ok = c.serverAnswers](const std::string&) {
            if (!ok) return FakeApi::Fail(211);
            *balance = 1250;
            return FakeApi::Ok(R"({"coin_id":1,"total_coin":1250,"status":1})");
        };
        OpenHomeScreen();
        const auto sent = api.Calls("coin.save");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(FakeApi::Param(sent[0], "topic_id"), "6");
        EXPECT_EQ(FakeApi::Param(sent[0], "level_id"), "3");
        EXPECT_EQ(FakeApi::Param(sent[0], "mode_id"), std::to_string(c.mode));
        EXPECT_EQ(FakeApi::Param(sent[0], "coin"), "250");
        EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), c.serverAnswers ? 0 : 1);
        EXPECT_EQ(Prefs::Get(PrefKeys::BadRequestTopic), 6);
        if (c.serverAnswers) {
            EXPECT_EQ(GameManager::Main().total_coins, 1250);
            EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1250);
            EXPECT_EQ(Text("scoreText"), "1250");
            // The next home display has nothing to re-send.
            api.urls.clear();
            OpenHomeScreen();
            EXPECT_TRUE(api.Calls("coin.save").empty());
        }
    }
}

TEST_F(HomeSceneTest, EveryRewardOwedReachesTheServerOnceAndInOrder) {
    // Two first completions made offline, one after the other: both are owed, not only the last.
    PendingLevelRewards::Add({6, 3, 0});
    PendingLevelRewards::Add({6, 4, 0});
    PendingLevelRewards::Add({6, 3, 0});  // the same reward again is owed once
    EXPECT_EQ(PendingLevelRewards::All().size(), 2u);
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequestLevel), 4);  // the single keys name the newest
    AnswerGuest(1000);
    // The server refuses a level whose predecessor it has not recorded yet, as the real one does.
    auto recorded = std::make_shared<int>(2);
    api.answers["coin.save"] = [recorded](const std::string& url) {
        const int level = std::stoi(FakeApi::Param(url, "level_id"));
        if (level != *recorded + 1) return FakeApi::Fail(211);
        *recorded = level;
        return FakeApi::Ok(R"({"coin_id":1,"total_coin":1250,"status":1})");
    };
    // The first visit's send fails: nothing after it is sent, and both stay owed.
    auto offline = api.answers["coin.save"];
    api.answers["coin.save"] = [](const std::string&) { return FakeApi::Fail(12); };
    OpenHomeScreen();
    ASSERT_EQ(api.Calls("coin.save").size(), 1u);
    EXPECT_EQ(PendingLevelRewards::All().size(), 2u);
    // The next visit sends level 3, then level 4 once the server has 3.
    api.answers["coin.save"] = offline;
    api.urls.clear();
    OpenHomeScreen();
    Settle();  // the second send follows the first answer
    const auto sent = api.Calls("coin.save");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(FakeApi::Param(sent[0], "level_id"), "3");
    EXPECT_EQ(FakeApi::Param(sent[1], "level_id"), "4");
    EXPECT_TRUE(PendingLevelRewards::All().empty());
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), 0);
    api.urls.clear();
    OpenHomeScreen();
    EXPECT_TRUE(api.Calls("coin.save").empty());
}

TEST(PendingLevelRewardsTest, ReadsWhatAnOlderBuildStoredAndSurvivesADamagedList) {
    TestEngine t;
    // An older build kept one reward in the single keys.
    Prefs::Set(PrefKeys::BadRequest, 1);
    Prefs::Set(PrefKeys::BadRequestTopic, 2);
    Prefs::Set(PrefKeys::BadRequestLevel, 7);
    Prefs::Set(PrefKeys::BadRequestMode, 1);
    ASSERT_EQ(PendingLevelRewards::All(), (std::vector<PendingLevelReward>{{2, 7, 1}}));
    PendingLevelRewards::Add({3, 1, 0});
    EXPECT_EQ(PendingLevelRewards::All(), (std::vector<PendingLevelReward>{{2, 7, 1}, {3, 1, 0}}));
    // A list that cannot be read loses nothing the single keys still name; nonsense is dropped.
    Prefs::Set(PrefKeys::pendingLevelRewards, std::string("[[3,1,0],[99,1,0],\"x\"],"));
    EXPECT_EQ(PendingLevelRewards::All(), (std::vector<PendingLevelReward>{{3, 1, 0}}));
    Prefs::Set(PrefKeys::pendingLevelRewards, std::string("[[3,1,0],[99,1,0],\"x\"]"));
    EXPECT_EQ(PendingLevelRewards::All(), (std::vector<PendingLevelReward>{{3, 1, 0}}));
    PendingLevelRewards::Remove({3, 1, 0});
    EXPECT_TRUE(PendingLevelRewards::All().empty());
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), 0);
}

TEST_F(HomeSceneTest, ASuccessAnswerWithoutItsRecordChangesNothing) {
    // A signed-in guest with 1250 coins and a level reward still to send.
    AnswerGuest(1250);
    OpenHomeScreen();
    Prefs::Set(PrefKeys::userId, "7");
    Prefs::Set(PrefKeys::BadRequest, 1);
    Prefs::Set(PrefKeys::BadRequestTopic, 6);
    Prefs::Set(PrefKeys::BadRequestLevel, 3);
    const std::string empty = R"({"responseCode":1,"responseMsg":{}})";
    for (const char* method : {"user.getDetail", "coin.save", "dailyReward.get"})
        api.Answer(method, empty);
    api.urls.clear();
    OpenHomeScreen();
    ASSERT_EQ(api.Calls("coin.save").size(), 1u);
    EXPECT_EQ(Prefs::Get(PrefKeys::userId), "7");
    EXPECT_EQ(GameManager::Main().total_coins, 1250);
    EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1250);
    EXPECT_EQ(Text("scoreText"), "1250");
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), 1);
    EXPECT_FALSE(IsActive("WatchAdsSuccessful"));
    // The next display, with a server that answers properly, re-sends the reward and is paid.
    AnswerGuest(1500);
    api.Answer("coin.save", FakeApi::Ok(R"({"coin_id":1,"total_coin":1500,"status":1})"));
    api.urls.clear();
    OpenHomeScreen();
    ASSERT_EQ(api.Calls("coin.save").size(), 1u);
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), 0);
    EXPECT_EQ(Text("scoreText"), "1500");

    // A login answered without its record stores no user 0 and no empty token.
    Prefs::Delete(PrefKeys::userId);
    Prefs::Delete(PrefKeys::accessToken);
    api.Answer("user.login", empty);
    GameManager::Main().isGameBegin = 0;
    LoadHome();
    t.Seconds(2);
    Tap("LoginPanel/OnClick:1");
    Settle();
    EXPECT_FALSE(Prefs::Has(PrefKeys::userId));
    EXPECT_FALSE(Prefs::Has(PrefKeys::accessToken));
    EXPECT_FALSE(IsActive("HomePanel"));
}

TEST_F(HomeSceneTest, TheChallengePromptShowsOncePerTenLevelsAndNeverToAGuest) {
    struct Case {
        int highestPerTopic;  // the sum is eleven times this
        int storedSum;        // -1: "CLEVELS" absent
        bool guest;
        bool shown;
    };
    const Case cases[] = {
        {0, -1, false, true},     // a fresh social player: sum 0
        {0, 0, false, false},     // already shown at 0
        {10, 0, false, true},     // 110: a new multiple of ten
        {10, 110, false, false},  // shown at 110 already
        {1, -1, false, false},    // 11: not a multiple of ten
        {0, -1, true, false},     // a guest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.highestPerTopic) + " " + std::to_string(c.storedSum));
        if (c.storedSum < 0)
            Prefs::Delete(PrefKeys::CLEVELS);
        else
            Prefs::Set(PrefKeys::CLEVELS, c.storedSum);
        AnswerGuest(1000, c.highestPerTopic);
        GameManager::Main().topicType.assign(11, Topic{TopicId::English, c.highestPerTopic});
        GameManager::Main().DontTakeTouch = false;
        OpenHomeScreen(c.guest);
        EXPECT_EQ(IsActive("challengePopUp"), c.shown);
        EXPECT_EQ(GameManager::Main().DontTakeTouch, c.shown);
        if (c.shown) {
            EXPECT_EQ(Prefs::Get(PrefKeys::CLEVELS), 11 * c.highestPerTopic);
            Tap("ExitChallengePopUp");
            EXPECT_FALSE(IsActive("challengePopUp"));
            EXPECT_FALSE(GameManager::Main().DontTakeTouch);
        }
    }
}

TEST_F(HomeSceneTest, TheDailyBonusShowsItsPanelOnlyWhenGranted) {
    AnswerGuest();
    api.Answer("dailyReward.get", FakeApi::Ok(R"({"user_id":7,"coin":250,"total_coin":1250})"));
    OpenHomeScreen();
    ASSERT_TRUE(IsActive("WatchAdsSuccessful"));
    EXPECT_EQ(Text("_coinText"), "250");
    EXPECT_TRUE(IsActive("_dailyRewardTag"));
    EXPECT_FALSE(IsActive("_congratulationTag"));
    EXPECT_FALSE(GameManager::Main().WatchAds);
    EXPECT_TRUE(GameManager::Main().openedPanels);
    // The back key closes it; the home screen's entry is on top again.
    t.Back();
    EXPECT_FALSE(IsActive("WatchAdsSuccessful"));
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
    // A second display the same day: the server says 230, nothing shows.
    api.Answer("dailyReward.get", FakeApi::Fail(230));
    OpenHomeScreen();
    EXPECT_FALSE(IsActive("WatchAdsSuccessful"));
    // Opened without a granted bonus, the panel tells of a video's 25 coins.
    ScreenManager::Instance()->ActivateScreen<WatchAdsSuccessful>();
    EXPECT_EQ(Text("_coinText"), "25");
    EXPECT_EQ(Text("_messageText"), WatchAdsSuccessful::kVideoMessage);
    EXPECT_TRUE(IsActive("_congratulationTag"));
    EXPECT_FALSE(IsActive("_dailyRewardTag"));
    const size_t reads = api.Calls("user.getDetail").size();
    Tap("OnOkayBtnClick");  // the labels re-read the balance
    Settle();
    EXPECT_FALSE(IsActive("WatchAdsSuccessful"));
    EXPECT_GT(api.Calls("user.getDetail").size(), reads);
}

TEST_F(HomeSceneTest, TheBackKeyAsksToLeaveAndTheAnswersAct) {
    AnswerGuest();
    OpenHomeScreen();
    t.Back();
    ASSERT_TRUE(IsActive("exitPanel"));
    Tap("CancelExit");
    EXPECT_FALSE(IsActive("exitPanel"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
    t.Back();
    ASSERT_TRUE(IsActive("exitPanel"));
    t.Back();  // the back key closes the question too
    EXPECT_FALSE(IsActive("exitPanel"));
    t.Back();
    Tap("ExitGame");
    t.Seconds(0.1);
    EXPECT_FALSE(t.engine().quitRequested());
    t.Seconds(0.2);
    EXPECT_TRUE(t.engine().quitRequested());
}

TEST_F(HomeSceneTest, TheStoreAndTheInboxOpenAndCloseByTheBackKey) {
    AnswerGuest();
    OpenHomeScreen();
    // The store button opens the coin store, which the back key closes.
    Tap("OnClick:8");
    EXPECT_TRUE(IsActive("IAPPanel"));
    EXPECT_EQ(BackList(), (std::vector<Type>{Type::home, Type::iap}));
    t.Back();
    EXPECT_FALSE(IsActive("IAPPanel"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
    // The inbox opens and the back key closes it.
    Tap("OnClick:4");
    ASSERT_TRUE(IsActive("notificationPanel"));
    EXPECT_FALSE(IsActive("comingSoonPopUp"));
    Settle();
    t.Back();
    EXPECT_FALSE(IsActive("notificationPanel"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
    // A guest's friends button asks to log in with the social network.
    Tap("OnClick:7");
    ASSERT_TRUE(IsActive("FacebookConfirmationPopup"));
    Tap("OnClickNo");
    EXPECT_FALSE(IsActive("FacebookConfirmationPopup"));
    Tap("OnClick:7");
    t.Back();
    EXPECT_FALSE(IsActive("FacebookConfirmationPopup"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
}

TEST_F(HomeSceneTest, TheFirstLaunchStepRunsOncePerInstallation) {
    int raised = 0;
    const auto token = CurrencyController::onBallanceIncreased().Subscribe([&](int amount) {
        EXPECT_EQ(amount, 10000);
        ++raised;
    });
    AnswerGuest();
    OpenHomeScreen();
    OpenHomeScreen();
    CurrencyController::onBallanceIncreased().Unsubscribe(token);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Prefs::Get(PrefKeys::CoinsCredited), 1);
    EXPECT_EQ(t.engine().time().targetFrameRate(), 60);
}

}  // namespace
}  // namespace qvtest
