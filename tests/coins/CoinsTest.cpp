// The free-coins timer, the balance label and the coin panels.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "ads/RewardedVideoHandler.h"
#include "coins/AdTimer.h"
#include "coins/CurrencyBallance.h"
#include "coins/CurrencyController.h"
#include "coins/FreeCoinsRest.h"
#include "coins/InsufficientPanel.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

namespace qvtest {
namespace {

using Type = BackButtonManager::ScreenType;
using Clock = AdTimer::Clock;

TEST(AdTimerTimeText, RoundTripsAndRefusesAnythingElse) {
    const Clock::time_point t = Clock::from_time_t(1714560900);  // 2024-05-01 10:55:00 UTC
    EXPECT_EQ(AdTimer::FormatTime(t), "2024-05-01T10:55:00Z");
    EXPECT_EQ(AdTimer::ParseTime("2024-05-01T10:55:00Z"), t);
    for (const char* bad : {"", "null", "2024-05-01 10:55:00", "2024-13-01T10:55:00Z",
                            "2024-05-01T10:55:00Zx", "2024-05-01T25:00:00Z", "garbage text here!!"})
        EXPECT_EQ(AdTimer::ParseTime(bad), std::nullopt) << bad;
}

class FreeCoinsTest : public HomeFixture {
  protected:
    void OpenHome() {
        AnswerGuest();
        Prefs::Set(PrefKeys::guestUser, "Guest");
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
        t.Seconds(0.6);  // the icon's delayed check
    }
};

TEST_F(FreeCoinsTest, TheIconRestsFifteenMinutesOnceAVideoPaid) {
    OpenHome();
    ASSERT_TRUE(IsActive("rewardAds"));
    api.online = false;
    Tap("rewardAds");
    Settle();
    EXPECT_TRUE(IsActive("NoConnectionManager"));  // offline: nothing else changes
    EXPECT_TRUE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 1);
    api.online = true;
    t.Back();
    EXPECT_FALSE(IsActive("NoConnectionManager"));
    // Online with no advert to be had (this fixture has no ad networks): the no-video popup,
    // and the button keeps its place, for nothing was paid.
    Tap("rewardAds");
    Settle();
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
    EXPECT_TRUE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 1);
    Tap("NoAdsPopUp/Exit");
    // A paid video rests the button.
    ASSERT_NE(RewardedVideoHandler::instance(), nullptr);
    RewardedVideoHandler::instance()->DisableIcon();
    EXPECT_FALSE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 0);
    // Its place shows the resting look with the minutes left, not a hole.
    t.Frame();
    EXPECT_TRUE(IsActive("freeCoinsRest"));
    EXPECT_EQ(Text("freeCoinsRest/minutesText"), "15 min");
    const auto end = AdTimer::ParseTime(Prefs::Get(PrefKeys::NextAdTime));
    ASSERT_TRUE(end.has_value());
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(*end - AdTimer::instance()->Now());
    EXPECT_GE(left.count(), 890);
    EXPECT_LE(left.count(), 900);
    t.Seconds(880);
    EXPECT_FALSE(IsActive("rewardAds"));
    EXPECT_EQ(Text("freeCoinsRest/minutesText"), "1 min");
    t.Seconds(35);  // past the end, and the next ten-second check
    EXPECT_TRUE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 1);
    EXPECT_FALSE(Prefs::Has(PrefKeys::NextAdTime));
    EXPECT_FALSE(AdTimer::instance()->IsInvoking("CheckForButtonReset1"));
}

TEST(FreeCoinsRestTest, MinutesLeftRoundUp) {
    for (const auto& [seconds, minutes] :
         {std::pair{900.0, 15}, std::pair{899.5, 15}, std::pair{60.5, 2}, std::pair{60.0, 1},
          std::pair{0.2, 1}, std::pair{0.0, 0}, std::pair{-3.0, 0}})
        EXPECT_EQ(FreeCoinsRest::MinutesLeft(seconds), minutes) << seconds;
}

TEST_F(FreeCoinsTest, TheRestSurvivesARestartAndUnreadableTimesEndIt) {
    struct Case {
        std::string stored;
        bool backAfterAMinute;
    };
    const Case cases[] = {
        {AdTimer::FormatTime(Clock::now() + std::chrono::hours(2)), false},
        {AdTimer::FormatTime(Clock::now() - std::chrono::seconds(5)), true},
        {"not a time", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A restart: the timer reads the stored state when it is enabled.
        t.engine().persistentRoot().Find("AdTimer")->SetActive(false);
        Prefs::Set(PrefKeys::IsButtonActive, 0);
        Prefs::Set(PrefKeys::NextAdTime, c.stored);
        t.engine().persistentRoot().Find("AdTimer")->SetActive(true);
        OpenHome();
        EXPECT_FALSE(IsActive("rewardAds"));
        t.Seconds(2);
        EXPECT_EQ(IsActive("rewardAds"), c.backAfterAMinute);
        EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), c.backAfterAMinute ? 1 : 0);
    }
}

// A scene with one balance label and the common screens.
class BalanceTest : public HomeFixture {
  protected:
    void Build(bool shown = true) {
        t.engine().scenes().Register("Label", -1, [this, shown](qv::Node& root) {
            common = BuildCommonScreens(root);
            label = &ui::Label(root, "scoreText", "", {0, 0}, {300, 100}, 40);
            label->SetActive(shown);
            label->AddComponent<CurrencyBallance>();
            AddScreen(common, BuildInsufficientPanel(*common.overlay, common));
            RaiseOverlay(common);
        });
        t.engine().scenes().LoadScene("Label");
        t.Frame();
    }
    CommonScreens common;
    qv::Node* label = nullptr;
};

TEST_F(BalanceTest, ShowsTheServersBalanceOrTheStoredOneOffline) {
    Prefs::Set(PrefKeys::finalScore, 812.9f);
    api.online = false;
    Build();
    Settle();
    EXPECT_EQ(label->text.value, "812");
    EXPECT_EQ(GameManager::Main().total_coins, 812);
    api.online = true;
    GameManager::Main().currentTopicIndex = 4;
    api.Answer("user.getDetail", FakeApi::Detail(7, 1340, 6));
    CurrencyController::CreditBalance(0);
    Settle();
    EXPECT_EQ(label->text.value, "1340");
    EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1340);
    EXPECT_EQ(GameManager::Main().highest_level, 6);
    // A confirmed balance is shown and stored as it is.
    CurrencyController::onConfirmBalance().Raise(1590);
    EXPECT_EQ(label->text.value, "1590");
    EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1590);
    // A failed read keeps the session's copy on the label.
    api.Answer("user.getDetail", FakeApi::Fail(211));
    CurrencyController::CreditBalance(0);
    Settle();
    EXPECT_EQ(label->text.value, "1590");
}

TEST_F(BalanceTest, AHiddenLabelRefreshesWhenShownAndAGoneOneIsLeftAlone) {
    api.Answer("user.getDetail", FakeApi::Detail(7, 500));
    Build(/*shown=*/false);
    CurrencyController::CreditBalance(0);
    Settle();
    EXPECT_EQ(label->text.value, "");
    EXPECT_TRUE(api.Calls("user.getDetail").empty());
    label->SetActive(true);
    Settle();
    EXPECT_EQ(label->text.value, "500");
    // An answer that arrives after the label's scene is gone changes nothing.
    CurrencyController::CreditBalance(0);
    t.engine().scenes().LoadScene(1);
    AnswerGuest();
    Settle();
    EXPECT_FALSE(CurrencyController::onBalanceChanged().HasListeners() &&
                 Active("Label/scoreText") != nullptr);
}

// The home screen re-sends a level reward while its labels read the balance: answers arrive in
// any order, and a read may have been answered from before the credit.
class BalanceOrderTest : public HomeFixture {
  protected:
    void OpenHomeWithAPendingReward() {
        AnswerGuest();
        api.answers["user.getDetail"] = [this](const std::string&) {
            return FakeApi::Detail(7, serverBalance);
        };
        api.Answer("coin.save", FakeApi::Ok(R"({"coin_id":1,"total_coin":1250,"status":1})"));
        Prefs::Set(PrefKeys::BadRequest, 1);
        Prefs::Set(PrefKeys::BadRequestTopic, 6);
        Prefs::Set(PrefKeys::BadRequestLevel, 1);
        Prefs::Set(PrefKeys::guestUser, "Guest");
        GameManager::Main().isGameBegin = 1;
        api.held = {"user.getDetail", "coin.save"};
        LoadHome();
        Settle();
    }
    // Lets every waiting balance read through, oldest first.
    void ReleaseReads() {
        while (api.ReleaseOldest("user.getDetail"))
            Settle();
    }
    int serverBalance = 1000;  // what a balance read reports when the server takes it
};

TEST_F(BalanceOrderTest, AReadAnsweredFromBeforeTheCreditIsReadAgain) {
    OpenHomeWithAPendingReward();
    // Every read so far was taken before the server had the reward.
    ASSERT_GE(api.Waiting("user.getDetail"), 1u);
    serverBalance = 1250;
    api.Release("coin.save");
    Settle();
    EXPECT_EQ(Text("scoreText"), "1250");
    ReleaseReads();  // the early reads (1000) last, then the read sent after the credit
    EXPECT_EQ(Text("scoreText"), "1250");
    EXPECT_EQ(GameManager::Main().total_coins, 1250);
    EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1250);
    EXPECT_EQ(Prefs::Get(PrefKeys::BadRequest), 0);
}

TEST_F(BalanceOrderTest, AnAnswerToAnOlderRequestDoesNotReplaceANewerOne) {
    OpenHomeWithAPendingReward();
    serverBalance = 1250;
    api.Release("coin.save");
    Settle();
    // The read sent after the credit answers first; the early reads (1000) arrive after it.
    ASSERT_TRUE(api.ReleaseNewest("user.getDetail"));
    Settle();
    EXPECT_EQ(Text("scoreText"), "1250");
    ReleaseReads();
    EXPECT_EQ(Text("scoreText"), "1250");
    EXPECT_EQ(GameManager::Main().total_coins, 1250);
    EXPECT_FLOAT_EQ(Prefs::Get(PrefKeys::finalScore), 1250);
}

TEST_F(BalanceTest, TheCoinShortagePanelMarksAModalPanelAndClosesByBackOrButton) {
    Build();
    ScreenManager::Instance()->ActivateScreen<InsufficientPanel>();
    EXPECT_TRUE(GameManager::Main().openedPanels);
    EXPECT_EQ(BackButtonManager::Instance()->screenList, std::vector<Type>{Type::insufficientCoin});
    t.Back();
    EXPECT_FALSE(IsActive("InsufficientPanel"));
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_TRUE(BackButtonManager::Instance()->screenList.empty());
    BackButtonManager::Instance()->RegisterScreen(Type::ThemeConfirmPopUp);
    ScreenManager::Instance()->ActivateScreen<InsufficientPanel>();
    Tap("InsufficientPanel/OnCloseClick");
    EXPECT_FALSE(IsActive("InsufficientPanel"));
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_TRUE(BackButtonManager::Instance()->screenList.empty());
}

}  // namespace
}  // namespace qvtest
