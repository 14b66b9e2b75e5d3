// Coin changes through CoinCredit, the balance hub, and the signed-out popup's exit.
#include <gtest/gtest.h>

#include "backend/HandleAuth.h"
#include "backend/RestApiMethods.h"
#include "coins/CoinCredit.h"
#include "coins/CurrencyController.h"
#include "session/GameManager.h"
#include "tests/backend/BackendFixture.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

namespace qvtest {
namespace {

// Follows a coin change from CoinCredit to the loopback server and back into the balance events
// that CurrencyController raises. The fixture listens to both events, and its tests set the
// server's answer, send the change, then let it settle before reading the counters. Another test
// raises the events directly to pin down their order, and the last one follows a signed-out answer
// through the popup's exit to the reloaded home scene.
class CoinCreditTest : public BackendFixture {
  protected:
    CoinCreditTest() {
        changed = CurrencyController::onBalanceChanged().Subscribe([this] { ++balanceChanged; });
        increased = CurrencyController::onBallanceIncreased().Subscribe(
            [this](int amount) { increases.push_back(amount); });
        credit = &t.engine().sceneRoot().Add("CoinCredit").AddComponent<CoinCredit>();
    }
    // The events are reached without an instance and the handlers capture `this`, so leaving them
    // subscribed would let a later raise write into a destroyed fixture.
    ~CoinCreditTest() override {
        CurrencyController::onBalanceChanged().Unsubscribe(changed);
        CurrencyController::onBallanceIncreased().Unsubscribe(increased);
    }
    CurrencyEvent<>::Token changed = 0;
    CurrencyEvent<int>::Token increased = 0;
    int balanceChanged = 0;
    std::vector<int> increases;
    CoinCredit* credit = nullptr;
};

TEST_F(CoinCreditTest, ASuccessfulChangeMakesTheLabelsReReadTheBalance) {
    EXPECT_EQ(CoinCredit::Instance(), credit);
    // The answer carries a new total of 1025 and a change of 25, yet listeners are handed 0 below:
    // they are only told to read the balance again.
    server.AnswerApi(
        200, R"({"responseCode":1,"responseMsg":{"user_id":4,"coin":25,"total_coin":1025}})");
    credit->SetCoinsToServer(CoinUpdateType::VideoReward, 25);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(balanceChanged, 1);
    EXPECT_EQ(increases, std::vector<int>{0});  // only a refresh: no amount is credited
    ASSERT_EQ(server.apiQueries().size(), 1u);
    // The exact string pins the parameter order as well. The user id and token are empty because
    // this test stores no login.
    EXPECT_EQ(server.apiQueries()[0],
              "applicationKey=12345&user_id=&access_token=&type=2&coin=25&methodName=coin.update");
}

TEST_F(CoinCreditTest, FailuresChangeNothingExceptAnUnreadableAnswer) {
    // A refusal inside an HTTP 200 answer: no event, no popup, and the loading panel stays up.
    server.AnswerApi(200, R"({"responseCode":250,"responseMsg":{}})");
    ShowLoadingPanel();
    credit->SetCoinsToServer(3, 25);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(balanceChanged, 0);
    EXPECT_FALSE(Shown("HandleAuth"));
    EXPECT_TRUE(Shown("LoadingPanel"));

    // A body that cannot be parsed is treated differently: it opens the popup and takes the
    // loading panel down, but still raises no event.
    server.AnswerApi(200, "<<not json>>");
    credit->SetCoinsToServer(3, 25);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(balanceChanged, 0);
    EXPECT_TRUE(Shown("HandleAuth"));
    EXPECT_FALSE(Shown("LoadingPanel"));
}

TEST(CurrencyControllerTest, RaisesOnlyToItsListenersAndToleratesChangesWhileRaising) {
    CurrencyController::CreditBalance(5);  // no listeners: nothing happens
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference and reads the token
    // only when the event is raised.
    CurrencyEvent<>::Token second = 0;
    const auto first = CurrencyController::onBalanceChanged().Subscribe([&] {
        calls.push_back("first");
        CurrencyController::onBalanceChanged().Unsubscribe(second);
    });
    second = CurrencyController::onBalanceChanged().Subscribe([&] { calls.push_back("second"); });
    const auto amount = CurrencyController::onBallanceIncreased().Subscribe(
        [&](int a) { calls.push_back("increased " + std::to_string(a)); });
    // In this raise "first" unsubscribes "second", which still gets its call because the round has
    // begun. The raise with 0 then reaches "first" alone. Both times the change event comes before
    // the increase.
    CurrencyController::CreditBalance(10000);
    CurrencyController::CreditBalance(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "increased 10000", "first",
                                               "increased 0"}));
    // Removes what is left, so that no listener holding references to these locals stays behind.
    CurrencyController::onBalanceChanged().Unsubscribe(first);
    CurrencyController::onBallanceIncreased().Unsubscribe(amount);
    EXPECT_FALSE(CurrencyController::onBalanceChanged().HasListeners());
}

TEST_F(CoinCreditTest, TheSignedOutPopupsExitForgetsTheLoginAndReloadsHome) {
    for (const char* key : {"guestUser", "fbAccessToken", "UserName", "userId", "accessToken"})
        t.prefs.SetString(key, "value");
    t.prefs.SetInt("isFacebookLoggedIn", 1);
    t.prefs.SetInt("userID", 42);
    GameManager::Main().isGameBegin = 1;
    bool homeBuilt = false;
    t.engine().scenes().Register("Home", 1, [&](qv::Node&) { homeBuilt = true; });

    // An empty 204 answer is what brings up the popup, even though the call below passes null for
    // both callbacks.
    server.AnswerApi(204, "");
    com::Quorvelle::RESTApi::RestApiMethods::getInstance().GetUserDetail(nullptr, nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Shown("HandleAuth"));
    ASSERT_TRUE(t.common.overlay->FindPath("HandleAuth/OnClickExit")->Press());
    t.Frame();

    for (const char* key : {"guestUser", "fbAccessToken", "UserName", "userId", "accessToken"})
        EXPECT_FALSE(t.prefs.HasKey(key)) << key;
    // The default of -1 tells a stored 0 from a missing key: this flag is written, not deleted
    // like the keys above.
    EXPECT_EQ(t.prefs.GetInt("isFacebookLoggedIn", -1), 0);
    EXPECT_EQ(t.prefs.GetInt("userID"), 42);  // not one of the keys it clears
    EXPECT_EQ(GameManager::Main().isGameBegin, 0);
    EXPECT_TRUE(homeBuilt);
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
}

}  // namespace
}  // namespace qvtest
