// The coin store on the home scene with a scriptable store and backend: a bought pack is credited
// once with its receipt by the process-wide controller (panel open or not), stays pending until
// the server has credited it, is sent again when the connection returns or Home is shown, and
// ends on "already credited"; cancelled, declined and unavailable purchases credit nothing and
// say why at once; the catalogue and the pending list survive bad stored data.
#include <gtest/gtest.h>

#include "coins/InAppManager.h"
#include "coins/PendingPurchases.h"
#include "coins/PurchaseController.h"
#include "coins/PurchaseMessage.h"
#include "coins/PurchaseScript.h"
#include "coins/StoreCatalog.h"
#include "coins/StoreScreen.h"
#include "platform/Log.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "ui/BackButtonManager.h"

namespace qvtest {
namespace {

using Type = BackButtonManager::ScreenType;

constexpr const char* kCatalogue = R"({
  "products": [
    {"id": "pack_a", "name": "Pack A", "type": "consumable", "coins": 500, "price": "₹79"},
    {"id": "no_ads", "name": "No ads", "type": "non-consumable", "price": "₹199"},
    {"id": "pack_b", "name": "Pack B", "type": "consumable", "coins": 1200, "price": "₹159"}
  ],
  "quickBuy": "pack_a",
  "wallet": {"tiers": [{"type": 1, "coins": 1000, "rupees": 10},
                       {"type": 2, "coins": 5000, "rupees": 50}], "transfersPerDay": 1}
})";

// Installed before the home fixture builds the persistent objects, which read the catalogue.
struct TestCatalogue {
    TestCatalogue() {
        StoreCatalog catalogue;
        std::string error;
        EXPECT_TRUE(StoreCatalog::Parse(kCatalogue, &catalogue, &error)) << error;
        StoreCatalog::ReplaceShipped(&catalogue);
    }
    ~TestCatalogue() { StoreCatalog::ReplaceShipped(nullptr); }
};

qv::StoreProduct Offered(const char* id, qv::ProductType type, const char* price) {
    qv::StoreProduct p;
    p.id = id;
    p.type = type;
    p.availableToPurchase = true;
    p.localizedPriceString = price;
    return p;
}

class PurchaseTest : private TestCatalogue, public HomeFixture {
  protected:
    PurchaseTest() {
        store.catalogue = {Offered("pack_a", qv::ProductType::Consumable, "$0.99"),
                           Offered("no_ads", qv::ProductType::NonConsumable, "$1.99"),
                           Offered("pack_b", qv::ProductType::Consumable, "$1.99")};
    }

    // A signed-in guest on the home screen, with the store initialised.
    void OpenHome() {
        SignedInGuest();
        LoadHome();
        Settle();
        t.Seconds(0.3);  // the store is initialised once the connection is known
        ASSERT_TRUE(store.IsInitialized());
    }
    void OpenStore() {
        Tap("OnClick:8");
        ASSERT_TRUE(IsActive("IAPPanel"));
    }
    // Buys the pack at catalogue position `index` and answers the store's dialog.
    void BuyWith(int index, const char* choice) {
        Tap("PurchaseConsumableProduct:" + std::to_string(index));
        ASSERT_TRUE(IsActive("StoreScreen"));
        Tap(choice);
    }
    std::vector<std::string> Credits() const { return api.Calls("coin.update"); }
    static std::vector<Type> BackList() {
        BackButtonManager* back = BackButtonManager::Instance();
        return back ? back->screenList : std::vector<Type>{};
    }
    std::string Message() const { return Text("IAPPanel/purchaseMessage"); }
    static std::string EncodedReceipt(const std::string& transaction, const std::string& product) {
        return "fake-receipt%3A" + transaction + "%3A" + product + "%3A7";
    }
};

TEST_F(PurchaseTest, ABoughtPackIsCreditedOnceWithItsReceipt) {
    OpenHome();
    OpenStore();
    // The store's own price text replaces the catalogue's.
    EXPECT_EQ(Text("PurchaseConsumableProduct:0"), "$0.99");
    EXPECT_FALSE(IsActive("PurchaseConsumableProduct:1"));  // not a coin pack
    Tap("PurchaseConsumableProduct:0");
    ASSERT_TRUE(IsActive("StoreScreen"));
    EXPECT_EQ(Text("StoreScreen/productName"), "Pack A");
    EXPECT_EQ(Text("StoreScreen/coinsText"), "500 coins");
    EXPECT_EQ(Text("OnClickBuy"), "BUY FOR $0.99");
    Tap("OnClickBuy");
    EXPECT_FALSE(IsActive("StoreScreen"));
    EXPECT_TRUE(IsActive("LoadingPanel"));  // while the server credits
    ASSERT_EQ(store.started.size(), 1u);
    EXPECT_EQ(store.started[0].accountId, "7");
    EXPECT_EQ(PendingPurchases::All().size(), 1u);  // recorded before it is sent
    Settle();

    const auto credits = Credits();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(FakeApi::Param(credits[0], "type"), "1");
    EXPECT_EQ(FakeApi::Param(credits[0], "coin"), "500");
    EXPECT_EQ(FakeApi::Param(credits[0], "receipt"), EncodedReceipt("T1", "pack_a"));
    EXPECT_EQ(Message(), PurchaseMessage::CreditedText(500));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T1"});
    EXPECT_TRUE(store.unconfirmed().empty());
    // Nothing more is sent later.
    t.Seconds(45);
    Settle();
    EXPECT_EQ(Credits().size(), 1u);
}

TEST_F(PurchaseTest, CancelledAndDeclinedPurchasesCreditNothingAndSaySoAtOnce) {
    OpenHome();
    OpenStore();
    const struct {
        const char* button;
        std::string said;
    } cases[] = {{"OnClickCancel", "Purchase cancelled. Nothing was charged."},
                 {"OnClickFail", "The purchase failed: the payment was declined."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        BuyWith(2, c.button);
        Settle();
        EXPECT_FALSE(IsActive("StoreScreen"));
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_EQ(Message(), c.said);
    }
    EXPECT_TRUE(Credits().empty());
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_TRUE(store.confirmed.empty());
}

TEST_F(PurchaseTest, AStoreThatCannotBeInitialisedSaysSoAndIsAskedAgainLater) {
    store.failInitialization = true;
    SignedInGuest();
    LoadHome();
    Settle();
    t.Seconds(5);
    EXPECT_EQ(store.initializations, 1);  // not asked ten times a second
    OpenStore();
    Tap("PurchaseConsumableProduct:0");
    EXPECT_FALSE(IsActive("StoreScreen"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(Message(), "The purchase failed: the store cannot be reached right now.");
    store.failInitialization = false;
    t.Seconds(PurchaseController::kInitialisationRetrySeconds);
    EXPECT_EQ(store.initializations, 2);
    EXPECT_TRUE(store.IsInitialized());
}

TEST_F(PurchaseTest, TheBackKeyCancelsTheDialogOnlyThenClosesTheStore) {
    OpenHome();
    OpenStore();
    Tap("PurchaseConsumableProduct:0");
    ASSERT_TRUE(IsActive("StoreScreen"));
    t.Back();
    t.Frame();
    EXPECT_FALSE(IsActive("StoreScreen"));
    EXPECT_TRUE(IsActive("IAPPanel"));
    EXPECT_EQ(Message(), "Purchase cancelled. Nothing was charged.");
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
    t.Back();
    EXPECT_FALSE(IsActive("IAPPanel"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
}

TEST_F(PurchaseTest, ACreditThatFailsStaysPendingAndFollowsWithTheStoreClosed) {
    OpenHome();
    OpenStore();
    api.Answer("coin.update", FakeApi::Fail(11));  // the server is in trouble
    BuyWith(0, "OnClickBuy");
    Settle();
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(Message(), PurchaseMessage::DelayedText(500));
    ASSERT_EQ(PendingPurchases::All().size(), 1u);
    EXPECT_EQ(PendingPurchases::All()[0].receipt, "fake-receipt:T1:pack_a:7");
    EXPECT_TRUE(store.confirmed.empty());  // the store keeps it open

    // The player closes the store; the server recovers and the next retry gets through.
    t.Back();
    EXPECT_FALSE(IsActive("IAPPanel"));
    api.Answer("coin.update", FakeApi::Ok(R"({"user_id":7,"coin":500,"total_coin":1500})"));
    t.Seconds(PurchaseController::kRetrySeconds + 1);
    Settle();
    const auto credits = Credits();
    ASSERT_EQ(credits.size(), 2u);  // the failed one, then the one that got through
    EXPECT_EQ(FakeApi::Param(credits[1], "receipt"), EncodedReceipt("T1", "pack_a"));
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T1"});
}

TEST_F(PurchaseTest, APurchaseDeliveredAtStartWaitsForTheLoginAndIsCreditedOnce) {
    // The last run stopped before crediting a pack: the store still has it open and hands it
    // over when it is initialised at start. It is kept, not sent with a session that may be
    // about to end.
    store.Deliver("pack_b", "7", "T9");
    AnswerGuest();
    Prefs::Set(PrefKeys::userId, "7");
    Prefs::Set(PrefKeys::accessToken, "from-the-last-run");
    LoadHome();
    t.Seconds(2);  // the loading overlay
    Settle();
    ASSERT_TRUE(IsActive("LoginPanel"));
    ASSERT_TRUE(store.IsInitialized());
    EXPECT_TRUE(Credits().empty());
    ASSERT_EQ(PendingPurchases::All().size(), 1u);
    EXPECT_EQ(PendingPurchases::All()[0].coins, 1200);
    store.RedeliverUnconfirmed();  // delivered again: still one record
    EXPECT_EQ(PendingPurchases::All().size(), 1u);

    Tap("LoginPanel/OnClick:1");  // the home screen after the login sends what is owed
    Settle();
    const auto credits = Credits();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(FakeApi::Param(credits[0], "coin"), "1200");
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T9"});
}

TEST_F(PurchaseTest, AReceiptTheServerCreditedBeforeEndsThePurchaseWithoutASecondCredit) {
    OpenHome();
    int credited = 0;
    const auto token =
        PurchaseController::onSuccessfullCoinPurchase().Subscribe([&](int) { ++credited; });
    api.Answer("coin.update", FakeApi::Fail(230));
    store.Deliver("pack_a", "7", "T5");
    Settle();
    PurchaseController::onSuccessfullCoinPurchase().Unsubscribe(token);
    EXPECT_EQ(credited, 0);
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T5"});

    // Any other refusal keeps it: a purchase is not given up.
    api.Answer("coin.update", FakeApi::Fail(211));
    store.Deliver("pack_a", "7", "T6");
    Settle();
    EXPECT_EQ(PendingPurchases::All().size(), 1u);
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T5"});
}

TEST_F(PurchaseTest, OnlyTheAccountAReceiptNamesSendsIt) {
    OpenHome();
    store.Deliver("pack_a", "8", "T7");  // bought by another player on this device
    Settle();
    t.Seconds(PurchaseController::kRetrySeconds + 1);
    Settle();
    EXPECT_TRUE(Credits().empty());
    EXPECT_EQ(PendingPurchases::All().size(), 1u);
    // That player signs in again: it goes.
    Prefs::Set(PrefKeys::userId, "8");
    LoadHome();
    Settle();
    ASSERT_EQ(Credits().size(), 1u);
    EXPECT_TRUE(PendingPurchases::All().empty());
}

TEST_F(PurchaseTest, ANonConsumableNeverRaisesTheCoinEvent) {
    OpenHome();
    int coinEvents = 0, nonConsumables = 0;
    const auto token =
        PurchaseController::onSuccessfullCoinPurchase().Subscribe([&](int) { ++coinEvents; });
    PurchaseController::instance()->nonConsumeSuccess = [&] { ++nonConsumables; };
    PurchaseController::instance()->Buy("no_ads");
    ASSERT_TRUE(IsActive("StoreScreen"));
    Tap("OnClickBuy");
    Settle();
    PurchaseController::onSuccessfullCoinPurchase().Unsubscribe(token);
    EXPECT_EQ(coinEvents, 0);
    EXPECT_EQ(nonConsumables, 1);
    EXPECT_TRUE(Credits().empty());
    EXPECT_EQ(store.confirmed, std::vector<std::string>{"T1"});  // complete at once
}

TEST_F(PurchaseTest, BuyingByNameRefusesUnknownNamesAndReportsOtherProducts) {
    OpenHome();
    InAppManager* buyer = InAppManager::Instance();
    ASSERT_NE(buyer, nullptr);
    EXPECT_EQ(buyer->allProductsMap.size(), 3u);
    ASSERT_TRUE(buyer->BuyConsumableByName("Pack A"));
    EXPECT_EQ(buyer->currentProductId, "pack_a");
    EXPECT_EQ(buyer->currentProductPrice, 500);
    ASSERT_TRUE(store.Answer(qv::PurchaseChoice::Cancel));

    // An unknown name buys nothing (not the pack asked for before).
    EXPECT_FALSE(buyer->BuyConsumableByName("Pack Z"));
    EXPECT_EQ(store.started.size(), 1u);
    EXPECT_FALSE(IsActive("StoreScreen"));

    // While it waits for pack A, pack B arrives: reported as not its product, yet credited.
    std::vector<std::string> succeeded, failed;
    const auto ok =
        buyer->onPurchaseSuccess.Subscribe([&](std::string id) { succeeded.push_back(id); });
    const auto ko =
        buyer->onPurchaseFailed.Subscribe([&](std::string id) { failed.push_back(id); });
    std::vector<std::string> log;
    qv::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    ASSERT_TRUE(buyer->BuyConsumableByName("Pack A"));
    store.Deliver("pack_b", "7", "T8");
    Settle();
    EXPECT_EQ(failed, std::vector<std::string>{"pack_b"});
    EXPECT_TRUE(std::find(log.begin(), log.end(),
                          "ProcessPurchase: FAIL. Unrecognized product: 'pack_b'") != log.end());
    ASSERT_EQ(Credits().size(), 1u);
    EXPECT_EQ(FakeApi::Param(Credits()[0], "coin"), "1200");
    // Its own purchase completes as its own.
    ASSERT_TRUE(store.Answer(qv::PurchaseChoice::Buy));
    Settle();
    qv::SetLogSink({});
    EXPECT_EQ(succeeded, std::vector<std::string>{"pack_a"});
    EXPECT_EQ(Credits().size(), 2u);
    buyer->onPurchaseSuccess.Unsubscribe(ok);
    buyer->onPurchaseFailed.Unsubscribe(ko);

    // Restoring is not offered by this store: it says so and does nothing.
    qv::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    buyer->RestorePurchases();
    qv::SetLogSink({});
    EXPECT_EQ(log.back(), "RestorePurchases FAIL. Not supported on this platform. Current = Linux");
}

TEST_F(PurchaseTest, ThePendingListKeepsWhatItCannotRead) {
    OpenHome();
    Prefs::Set(PrefKeys::pendingPurchases, "[{\"transaction_id\":");
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(t.prefs.GetString(PendingPurchases::kDamagedKey), "[{\"transaction_id\":");
    const PendingPurchase p{"T1", "pack_a", 500, "r1", "7"};
    EXPECT_TRUE(PendingPurchases::Add(p));
    EXPECT_FALSE(PendingPurchases::Add(p));  // one record per transaction
    EXPECT_TRUE(PendingPurchases::Add({"T2", "pack_b", 1200, "r2", "7"}));
    EXPECT_TRUE(PendingPurchases::Has("T2"));
    PendingPurchases::Remove("T1");
    ASSERT_EQ(PendingPurchases::All().size(), 1u);
    EXPECT_EQ(PendingPurchases::All()[0].receipt, "r2");
    EXPECT_EQ(t.prefs.GetString(PendingPurchases::kDamagedKey), "[{\"transaction_id\":");
}

TEST(StoreCatalogTest, TheShippedCatalogueIsReadAndBrokenOnesAreNamed) {
    StoreCatalog shipped;
    std::string error;
    ASSERT_TRUE(StoreCatalog::Load(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "store.json",
                                   &shipped, &error))
        << error;
    EXPECT_FALSE(shipped.myStore.empty());
    EXPECT_NE(shipped.ById(shipped.quickBuy), nullptr);
    EXPECT_EQ(shipped.walletTiers.size(), 3u);

    const struct {
        const char* text;
        const char* names;
    } broken[] = {
        {"[]", "not a JSON object"},
        {R"({"products":{}})", "\"products\""},
        {R"({"products":[{"id":"a b","name":"A","type":"consumable","coins":1,"price":"1"}]})",
         "\"id\""},
        {R"({"products":[{"id":"a","type":"consumable","coins":1,"price":"1"}]})", "\"name\""},
        {R"({"products":[{"id":"a","name":"A","type":"gift","coins":1,"price":"1"}]})", "\"type\""},
        {R"({"products":[{"id":"a","name":"A","type":"consumable","coins":0,"price":"1"}]})",
         "\"coins\""},
        {R"({"products":[{"id":"a","name":"A","type":"consumable","coins":1,"price":"1"},
                         {"id":"a","name":"B","type":"consumable","coins":1,"price":"1"}]})",
         "repeats"},
        {R"({"products":[],"quickBuy":"a"})", "\"quickBuy\""},
        {R"({"products":[],"wallet":{"tiers":[{"type":1,"coins":10}]}})", "wallet tier"},
    };
    for (const auto& b : broken) {
        StoreCatalog out = shipped;
        std::string why;
        EXPECT_FALSE(StoreCatalog::Parse(b.text, &out, &why)) << b.text;
        EXPECT_NE(why.find(b.names), std::string::npos) << why;
        EXPECT_EQ(out.myStore.size(), shipped.myStore.size()) << "nothing half-read is kept";
    }
}

}  // namespace
}  // namespace qvtest
