// The development store's client: what it asks the server's /store/ routes and how it reads their
// answers, broken ones included: products and prices, a purchase the player confirmed, declined
// or cancelled, a purchase already open, purchases handed over again and confirmations.
#include <gtest/gtest.h>

#include "platform/DevPurchasing.h"
#include "platform/headless/HeadlessServices.h"
#include "tests/support/FakeApi.h"

namespace qvtest {
namespace {

// Drives the development store's client against a fake API whose routes return canned JSON bodies.
// One recorder plays both the game's purchase listener and the purchase dialog, so a test starts a
// purchase, answers the dialog through the stored callback, then drains the API and looks at what
// was recorded and which URLs were asked. Initialisation comes first in the purchase tests,
// because it supplies the products on sale and registers the dialog. The fixture state is fresh
// for each test, but within one test URLs and recorded calls pile up, so loops clear the failures
// or compare counts.
constexpr const char* kBase = "http://store.test";

struct Recorder : qv::StoreListener, qv::PurchaseDialog {
    std::vector<qv::StoreProduct> initialized;
    std::vector<qv::InitializationFailureReason> initFailures;
    std::vector<qv::StoreProduct> processed;
    std::vector<std::pair<std::string, qv::PurchaseFailureReason>> failures;
    // Pending leaves the purchase open until the test calls ConfirmPendingPurchase; a test
    // switches this to Complete to have the store confirm by itself.
    qv::PurchaseProcessingResult result = qv::PurchaseProcessingResult::Pending;
    // Holds the callback from the latest Open, and calling it stands for the player's choice. It
    // is empty until a dialog has opened, and calling an empty std::function throws.
    std::function<void(qv::PurchaseChoice)> answer;
    int opened = 0, closed = 0;

    void OnInitialized(const std::vector<qv::StoreProduct>& products) override {
        initialized = products;
    }
    void OnInitializeFailed(qv::InitializationFailureReason reason) override {
        initFailures.push_back(reason);
    }
    qv::PurchaseProcessingResult ProcessPurchase(const qv::StoreProduct& purchase) override {
        processed.push_back(purchase);
        return result;
    }
    void OnPurchaseFailed(const qv::StoreProduct& product,
                          qv::PurchaseFailureReason reason) override {
        failures.emplace_back(product.id, reason);
    }
    void Open(const qv::StoreProduct&, std::function<void(qv::PurchaseChoice)> a) override {
        ++opened;
        answer = std::move(a);
    }
    void Close() override { ++closed; }
};

class DevPurchasingTest : public ::testing::Test {
  protected:
    DevPurchasingTest() {
        // Answers with one good match, pack_a, and with no_ads under a type other than the one
        // Init asks for. pack_z is left out, so one list covers a sellable, a mistyped and a
        // missing product.
        api.routes[std::string(kBase) + "/store/products"] = [](const std::string&) {
            return R"({"products":[
                {"id":"pack_a","type":"consumable","title":"Pack A","price":"$0.99","coins":500},
                {"id":"no_ads","type":"consumable","title":"Mistyped","price":"$1","coins":1}]})";
        };
        api.routes[std::string(kBase) + "/store/purchases"] = [](const std::string&) {
            return R"({"purchases":[])";
        };
        api.routes[std::string(kBase) + "/store/consume"] = [](const std::string&) {
            return R"({"consumed":true})";
        };
    }
    // Asks for three products, then polls until the answers are in. The dialog is set after
    // Initialize but before any purchase can be started, and the same listener object serves both
    // roles.
    void Init() {
        store.Initialize({{"pack_a", qv::ProductType::Consumable},
                          {"no_ads", qv::ProductType::NonConsumable},
                          {"pack_z", qv::ProductType::Consumable}},
                         &listener);
        store.SetPurchaseDialog(&listener);
        Drain();
    }
    // Polls repeatedly because one answer can start another request, as the product list leads to
    // the request for open purchases. The limit of ten rounds makes a client that never stops
    // asking fail its expectations instead of hanging the test.
    void Drain() {
        for (int i = 0; i < 10 && api.InFlight() > 0; ++i)
            api.Poll();
    }
    // Matches by prefix, so "/store/purchase" would also catch "/store/purchases"; callers add the
    // "?" when they mean only the purchase route.
    std::vector<std::string> Urls(const std::string& path) const {
        std::vector<std::string> out;
        for (const std::string& u : api.urls)
            if (u.rfind(std::string(kBase) + path, 0) == 0) out.push_back(u);
        return out;
    }

    FakeApi api;
    Recorder listener;
    qv::FixedDevice user{"store-user-1"};
    // Declared last because it is built from api and user, and so it is destroyed before them and
    // before the listener it was given. The base address ends in a slash here, yet the expected
    // URLs have a single one, so the client has to join them without doubling it.
    qv::DevPurchasing store{api, std::string(kBase) + "/", user};
};

TEST_F(DevPurchasingTest, ProductsComeWithTheStoresPricesAndOnlyMatchingTypesAreForSale) {
    Init();
    ASSERT_TRUE(store.IsInitialized());
    // All three requested products are reported, in the order asked, and the unsellable ones are
    // only marked unavailable.
    ASSERT_EQ(listener.initialized.size(), 3u);
    EXPECT_TRUE(listener.initialized[0].availableToPurchase);
    EXPECT_EQ(listener.initialized[0].localizedPriceString, "$0.99");
    EXPECT_EQ(listener.initialized[0].localizedTitle, "Pack A");
    EXPECT_FALSE(listener.initialized[1].availableToPurchase);  // sold as another type
    EXPECT_FALSE(listener.initialized[2].availableToPurchase);  // not sold at all
    EXPECT_EQ(Urls("/store/purchases").size(), 1u);  // open purchases are asked for at once
}

TEST_F(DevPurchasingTest, AnUnreadableOrEmptyProductListFailsTheInitialisation) {
    const struct {
        const char* body;
        qv::InitializationFailureReason reason;
    } cases[] = {
        {"not json", qv::InitializationFailureReason::PurchasingUnavailable},
        {R"({"products":{}})", qv::InitializationFailureReason::PurchasingUnavailable},
        {R"({"products":[{"id":"other","type":"consumable"}]})",
         qv::InitializationFailureReason::NoProductsAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Capturing c by reference is sound because it names an element of the cases array, which
        // outlives every poll in this test.
        api.routes[std::string(kBase) + "/store/products"] = [&c](const std::string&) {
            return std::string(c.body);
        };
        listener.initFailures.clear();
        Init();
        EXPECT_FALSE(store.IsInitialized());
        EXPECT_EQ(listener.initFailures, std::vector{c.reason});
    }
    // The last route is still installed, so this failure comes from the connection and not from a
    // body.
    api.online = false;
    listener.initFailures.clear();
    Init();
    EXPECT_EQ(listener.initFailures,
              std::vector{qv::InitializationFailureReason::PurchasingUnavailable});
}

TEST_F(DevPurchasingTest, AConfirmedPurchaseIsDeliveredWithItsReceiptUntilConfirmed) {
    Init();
    api.routes[std::string(kBase) + "/store/purchase"] = [](const std::string&) {
        return R"({"transaction_id":"abc","product_id":"pack_a","account":"7","receipt":"qv1.x.y"})";
    };
    store.InitiatePurchase("pack_a", "7");
    ASSERT_EQ(listener.opened, 1);
    store.InitiatePurchase("pack_a", "7");  // one purchase at a time
    EXPECT_EQ(
        listener.failures.back(),
        std::make_pair(std::string("pack_a"), qv::PurchaseFailureReason::ExistingPurchasePending));
    listener.answer(qv::PurchaseChoice::Buy);
    Drain();
    const auto sent = Urls("/store/purchase?");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string(kBase) + "/store/purchase?user=" + store.storeUser() +
                           "&product=pack_a&account=7&outcome=buy");
    EXPECT_EQ(listener.closed, 1);
    ASSERT_EQ(listener.processed.size(), 1u);
    EXPECT_EQ(listener.processed[0].receipt, "qv1.x.y");
    EXPECT_EQ(listener.processed[0].transactionID, "abc");
    EXPECT_EQ(listener.processed[0].accountId, "7");
    EXPECT_TRUE(Urls("/store/consume").empty());  // pending: the game confirms it later
    store.ConfirmPendingPurchase(listener.processed[0]);
    Drain();
    EXPECT_EQ(Urls("/store/consume"),
              std::vector<std::string>{std::string(kBase) + "/store/consume?user=" +
                                       store.storeUser() + "&transaction=abc"});
    // A listener that completes at once has it confirmed by the store itself.
    listener.result = qv::PurchaseProcessingResult::Complete;
    store.InitiatePurchase("pack_a", "7");
    listener.answer(qv::PurchaseChoice::Buy);
    Drain();
    // One request comes from the explicit confirmation above and the second from the listener
    // returning Complete.
    EXPECT_EQ(Urls("/store/consume").size(), 2u);
}

TEST_F(DevPurchasingTest, RefusedCancelledAndBrokenPurchasesFailWithTheirReason) {
    Init();
    const struct {
        const char* answer;
        qv::PurchaseChoice choice;
        qv::PurchaseFailureReason reason;
    } cases[] = {
        {R"({"error":{"reason":"PaymentDeclined","message":"no"}})", qv::PurchaseChoice::Decline,
         qv::PurchaseFailureReason::PaymentDeclined},
        {R"({"transaction_id":"t"})", qv::PurchaseChoice::Buy, qv::PurchaseFailureReason::Unknown},
        {"<html>", qv::PurchaseChoice::Buy, qv::PurchaseFailureReason::Unknown},
        {"", qv::PurchaseChoice::Cancel, qv::PurchaseFailureReason::UserCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        api.routes[std::string(kBase) + "/store/purchase"] = [&c](const std::string&) {
            return std::string(c.answer);
        };
        // URLs accumulate over the loop, so each case is measured against the count before it: 0
        // to 1 for the decline, 1 to 2, 2 to 3, and still 3 after the cancel, which sends nothing.
        const size_t asked = Urls("/store/purchase?").size();
        listener.failures.clear();
        store.InitiatePurchase("pack_a", "7");
        listener.answer(c.choice);
        Drain();
        EXPECT_EQ(
            listener.failures,
            (std::vector<std::pair<std::string, qv::PurchaseFailureReason>>{{"pack_a", c.reason}}));
        EXPECT_EQ(Urls("/store/purchase?").size(),
                  asked + (c.choice == qv::PurchaseChoice::Cancel ? 0 : 1));
        // A purchase left open would make the next round fail with ExistingPurchasePending instead
        // of its own reason.
        EXPECT_FALSE(store.purchaseOpen());
    }
    EXPECT_EQ(FakeApi::Param(Urls("/store/purchase?").front(), "outcome"), "decline");
    EXPECT_TRUE(listener.processed.empty());

    // Unknown products, odd account ids and a store out of reach.
    listener.failures.clear();
    store.InitiatePurchase("pack_z", "7");
    // Unescaped, this account id would add a second outcome parameter to the query. It is refused
    // before any dialog needs answering, as is pack_z above.
    store.InitiatePurchase("pack_a", "7&outcome=buy");
    api.online = false;
    store.InitiatePurchase("pack_a", "7");
    listener.answer(qv::PurchaseChoice::Buy);
    Drain();
    ASSERT_EQ(listener.failures.size(), 3u);
    EXPECT_EQ(listener.failures[0].second, qv::PurchaseFailureReason::ProductUnavailable);
    EXPECT_EQ(listener.failures[1].second, qv::PurchaseFailureReason::Unknown);
    EXPECT_EQ(listener.failures[2].second, qv::PurchaseFailureReason::PurchasingUnavailable);
}

TEST_F(DevPurchasingTest, OpenPurchasesAreHandedOverAtInitialisation) {
    // Replaced before Init, since initialisation is what asks for open purchases. Only t1 and t4
    // get through: t2 names a product that was not requested and t3 has no receipt.
    api.routes[std::string(kBase) + "/store/purchases"] = [](const std::string&) {
        return R"({"purchases":[
            {"transaction_id":"t1","product_id":"pack_a","account":"7","receipt":"r1"},
            {"transaction_id":"t2","product_id":"gone","account":"7","receipt":"r2"},
            {"transaction_id":"t3","product_id":"pack_a","account":"8"},
            {"transaction_id":"t4","product_id":"pack_a","account":"9","receipt":"r4"}]})";
    };
    Init();
    ASSERT_EQ(listener.processed.size(), 2u);
    EXPECT_EQ(listener.processed[0].transactionID, "t1");
    EXPECT_EQ(listener.processed[0].receipt, "r1");
    // Account 9 belongs to t4, which shows that the bad entries in between do not stop the rest of
    // the list.
    EXPECT_EQ(listener.processed[1].accountId, "9");
}

TEST_F(DevPurchasingTest, AStoreUserIdThatCannotGoIntoAnAddressIsNotSent) {
    // The "&" and "=" would split the user parameter of a query, so the client falls back to a
    // fixed name.
    qv::FixedDevice odd("a&b=c");
    qv::DevPurchasing other(api, kBase, odd);
    EXPECT_EQ(other.storeUser(), "unnamed");
}

}  // namespace
}  // namespace qvtest
