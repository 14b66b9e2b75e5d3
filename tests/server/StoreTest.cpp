// The development store and the receipt check of coin.update: a sold pack credits its coins
// exactly once (also when many credits of one receipt arrive at once); forged, altered, foreign,
// reused and mismatched receipts are refused and change nothing; open sales are listed until the
// game confirms them; the receipt key is made once, kept private, and survives restarts.
#include "ServerFixture.h"
#include "server/StoreKey.h"
#include "server/StoreReceipt.h"

#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace quorvelle::server::test {
namespace {

// Drives a running server through its store addresses and the coin.update call, then compares the
// answers with the database. A purchase answers with a signed receipt, and that receipt is what
// credits coins, so the crediting tests buy first, pass the receipt on and check the balance, the
// purchase rows in the ledger and the used receipts. Store user and game account are separate:
// sales are listed by user, while a receipt credits the account it was bought for. Tests that need
// other settings stop the fixture's server before starting one with their own options.
struct StoreAnswer {
    int status = 0;
    Json body;
};

class StoreTest : public ServerFixture {
  protected:
    // A missing answer records a test failure and returns status 0 with a null body, so the
    // caller's status check fails too. Parsing with exceptions off turns a body that is not JSON
    // into a discarded value.
    StoreAnswer Store(const std::string& pathAndQuery) {
        auto res = Client().Get(pathAndQuery.c_str());
        if (!res) {
            ADD_FAILURE() << "no answer for " << pathAndQuery;
            return {};
        }
        return {res->status, Json::parse(res->body, nullptr, false)};
    }
    // Buys `product` for `who` as store user `user`; returns the sale's answer.
    Json Buy(const Player& who, const std::string& product = "pack_100",
             const std::string& user = "device-a") {
        const StoreAnswer a = Store("/store/purchase?user=" + user + "&product=" + product +
                                    "&account=" + std::to_string(who.id) + "&outcome=buy");
        // A non-fatal check, so the body is returned even when the sale failed; callers that need
        // the receipt must be ready for it to be absent.
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body;
    }
    // The coin amount is sent apart from the receipt, which lets a test claim a different amount
    // from the one that was signed.
    Json Credit(const Player& who, const std::string& coin, const std::string& receipt) {
        return As(who, "coin.update", {{"type", "1"}, {"coin", coin}, {"receipt", receipt}});
    }
    // Counts the rows of all players, so a test with two accounts sees the credits of both.
    std::int64_t UsedReceipts() { return DbScalar("SELECT COUNT(*) FROM store_receipts"); }
    // Ties three figures together: the stored balance must equal the sum of the ledger, and the
    // balance from Coins must equal the stored one. The starting 1000 coins have to be covered by
    // the ledger sum as well.
    void ExpectLedgerMatches(const Player& p) {
        EXPECT_EQ(DbCoins(p.id), LedgerSum(p.id));
        EXPECT_EQ(Coins(p), DbCoins(p.id));
    }
    std::unique_ptr<StoreKey> ServersKey() {
        bool created = false;
        std::string error;
        // LoadOrCreate would make a key if the file were missing, and receipts signed with that
        // one would not match the running server, hence the check on created. The path fits only a
        // server started with the default key setting. The result can be null, so callers must
        // test it.
        auto key = StoreKey::LoadOrCreate(dataDir_ / "server" / "store-key.pem", &created, &error);
        EXPECT_FALSE(created) << "the server made its key when it started";
        return key;
    }
};

TEST_F(StoreTest, ListsTheCatalogueWithPricesAndTypes) {
    const StoreAnswer a = Store("/store/products");
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(a.body["products"].size(), 3u);
    // Compares the whole object, so an added, missing or renamed field fails here. The checks by
    // index also fix the order of the catalogue.
    EXPECT_EQ(a.body["products"][0], Json({{"id", "pack_100"},
                                           {"type", "consumable"},
                                           {"title", "Small pack"},
                                           {"price", "₹10"},
                                           {"coins", 100}}));
    EXPECT_EQ(a.body["products"][2]["type"], "non-consumable");
}

TEST_F(StoreTest, ASoldPackCreditsItsCoinsOnce) {
    const Player p = Guest("p");
    const Json sale = Buy(p);
    // Fatal on purpose: passing a value that is not a string to Credit would throw during the
    // conversion.
    ASSERT_TRUE(sale["receipt"].is_string());
    EXPECT_EQ(sale["product_id"], "pack_100");
    EXPECT_EQ(sale["account"], std::to_string(p.id));

    const Json paid = Credit(p, "100", sale["receipt"]);
    ASSERT_EQ(paid["responseCode"], 1) << paid.dump();
    EXPECT_EQ(paid["responseMsg"]["coin"], 100);
    // The 1000 coins a guest starts with plus the 100 of the pack.
    EXPECT_EQ(paid["responseMsg"]["total_coin"], 1100);
    EXPECT_EQ(LedgerCount(p.id, "purchase"), 1);

    // The same receipt again: refused as credited before, nothing changes.
    const Json again = Credit(p, "100", sale["receipt"]);
    // A repeat has its own code, 230, while a receipt that is refused as invalid gets 211, so a
    // client can tell the two apart.
    EXPECT_EQ(again["responseCode"], 230);
    EXPECT_EQ(again["responseMsg"], Json::object());
    EXPECT_EQ(Coins(p), 1100);
    EXPECT_EQ(LedgerCount(p.id, "purchase"), 1);
    EXPECT_EQ(UsedReceipts(), 1);
    ExpectLedgerMatches(p);
}

TEST_F(StoreTest, ForgedAlteredForeignAndMismatchedReceiptsChangeNothing) {
    const Player p = Guest("p");
    const Player other = Guest("other");
    const std::string good = Buy(p)["receipt"];
    const std::string others = Buy(other)["receipt"];
    const std::string nonConsumable = Buy(p, "no_ads")["receipt"];

    // A receipt reads "qv1.", payload, dot, signature. For "qv1.AAAA.BBBB" the search from index 4
    // finds the dot at 8, so the body is the 4 characters from index 4 and the signature starts at
    // 9.
    const std::string body = good.substr(4, good.find('.', 4) - 4);
    const std::string signature = good.substr(good.find('.', 4) + 1);
    std::string payload = *FromBase64Url(body);
    const auto coinsAt = payload.find("\"coins\":100");
    ASSERT_NE(coinsAt, std::string::npos) << payload;
    std::string richer = payload;
    // The 11 characters are the length of the found text, quotes and colon included, so only the
    // amount changes and the payload stays well formed.
    richer.replace(coinsAt, 11, "\"coins\":900");
    std::string flipped = signature;
    // Picks a letter that is sure to differ from the present one. Index 10 lies inside the text,
    // where each character carries signature bits; the last character of Base64 can hold spare
    // bits.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';

    const auto foreignKey = StoreKey::Generate();
    const auto serversKey = ServersKey();
    ASSERT_TRUE(serversKey);
    // Correct in every field but never sold through the store. It is refused when signed by the
    // foreign key and accepted at the end when signed by the server's key, so the signature alone
    // makes the difference.
    Receipt made{"feedbeef", "pack_100", 100, p.id, kStartTime};
    // Signed with the server's own key below, which leaves the product as the only reason to
    // refuse it.
    Receipt unknownProduct{"c0ffee", "pack_999", 100, p.id, kStartTime};

    struct Case {
        const char* what;
        std::string coin;
        std::string receipt;
    };
    // Each case should fail for its own reason. The altered payload, for example, is sent with a
    // claim of 900 to match its new amount, so that the broken signature refuses it and not a
    // mismatch of coins.
    const std::vector<Case> cases = {
        {"no receipt", "100", ""},
        {"not a receipt", "100", "hello"},
        {"forged", "100", "qv1." + Base64Url(payload) + "." + Base64Url(std::string(64, 'x'))},
        {"payload altered", "900", "qv1." + Base64Url(richer) + "." + signature},
        {"signature altered", "100", "qv1." + body + "." + flipped},
        {"signed by another key", "100", SignReceipt(*foreignKey, made)},
        {"another account's", "100", others},
        {"more coins than bought", "1000", good},
        {"fewer coins than bought", "50", good},
        {"not a coin pack", "100", nonConsumable},
        {"a product the store does not sell", "100", SignReceipt(*serversKey, unknownProduct)},
        {"too long", "100", good + std::string(3000, 'A')},
    };
    for (const Case& c : cases) {
        // An empty receipt stands for leaving the parameter out of the call altogether, not for
        // sending it with no value.
        const Json r = c.receipt.empty() ? As(p, "coin.update", {{"type", "1"}, {"coin", c.coin}})
                                         : Credit(p, c.coin, c.receipt);
        EXPECT_EQ(r["responseCode"], 211) << c.what << ": " << r.dump();
    }
    EXPECT_EQ(Coins(p), 1000);
    EXPECT_EQ(UsedReceipts(), 0);
    EXPECT_EQ(LedgerCount(p.id, "purchase"), 0);

    // Nothing was used up by the refusals: the genuine receipts still credit their owners.
    EXPECT_EQ(Credit(p, "100", good)["responseCode"], 1);
    EXPECT_EQ(Credit(other, "100", others)["responseCode"], 1);
    // A receipt the server itself signs for this player credits too.
    EXPECT_EQ(Credit(p, "100", SignReceipt(*serversKey, made))["responseCode"], 1);
    // Two credits of 100 on top of 1000; the third credit went to the other player.
    EXPECT_EQ(Coins(p), 1200);
    ExpectLedgerMatches(p);
    ExpectLedgerMatches(other);
}

TEST_F(StoreTest, ManyConcurrentCreditsOfOneReceiptCreditItOnce) {
    const Player p = Guest("p");
    const std::string receipt = Buy(p, "pack_1000")["receipt"];
    constexpr int kThreads = 24;
    // Atomic because all the threads count into them without a lock.
    std::atomic<int> credited{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            // Each thread has its own client and connection, so the requests can overlap at the
            // server instead of queueing on one client.
            httplib::Client client("127.0.0.1", port_);
            const Params params = {{"applicationKey", "00000"},
                                   {"user_id", std::to_string(p.id)},
                                   {"access_token", p.token},
                                   {"type", "1"},
                                   {"coin", "1000"},
                                   {"receipt", receipt},
                                   {"methodName", "coin.update"}};
            auto res = client.Get((std::string(kEndpoint) + "?" + Query(params)).c_str());
            // A request without an answer gives code 0 and is counted under other, so a dropped
            // connection cannot pass for a refusal.
            const int code = res ? Json::parse(res->body).value("responseCode", 0) : 0;
            (code == 1 ? credited : code == 230 ? refused : other)++;
        });
    for (auto& t : threads)
        t.join();
    // Of the 24 requests one must win and the other 23 must get code 230. The counters are read
    // only after every thread has been joined.
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(refused, kThreads - 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Coins(p), 2000);
    EXPECT_EQ(LedgerCount(p.id, "purchase"), 1);
    ExpectLedgerMatches(p);
}

TEST_F(StoreTest, DeclinedAndBrokenPurchasesSellNothing) {
    const Player p = Guest("p");
    const std::string account = std::to_string(p.id);
    struct Case {
        std::string query;
        int status;
        const char* reason;
    };
    // Each query departs from a good purchase in one point. A missing outcome is an error and not
    // a silent sale, and a user name with an encoded space is refused like a missing one.
    const std::vector<Case> cases = {
        {"user=u&product=pack_100&account=" + account + "&outcome=decline", 402, "PaymentDeclined"},
        {"user=u&product=pack_9&account=" + account + "&outcome=buy", 404, "ProductUnavailable"},
        {"user=u&product=pack_100&account=0&outcome=buy", 400, "Unknown"},
        {"user=u&product=pack_100&account=x&outcome=buy", 400, "Unknown"},
        {"user=u&product=pack_100&account=" + account, 400, "Unknown"},
        {"user=u%20v&product=pack_100&account=" + account + "&outcome=buy", 400, "Unknown"},
        {"product=pack_100&account=" + account + "&outcome=buy", 400, "Unknown"},
    };
    for (const Case& c : cases) {
        const StoreAnswer a = Store("/store/purchase?" + c.query);
        EXPECT_EQ(a.status, c.status) << c.query;
        EXPECT_EQ(a.body["error"]["reason"], c.reason) << c.query;
    }
    // Checks the sales table as well as the balance, since a sale recorded by mistake would not
    // show in the coins until its receipt was credited.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM store_sales"), 0);
    EXPECT_EQ(Coins(p), 1000);
}

TEST_F(StoreTest, OpenSalesAreListedUntilConfirmed) {
    const Player p = Guest("p");
    const Json first = Buy(p, "pack_100", "u1");
    // Moves the server's clock on by 5 seconds so the two sales carry different times; the list is
    // expected to show the earlier one first.
    clock_->store(kStartTime + 5);
    const Json second = Buy(p, "pack_1000", "u1");
    // The same game account under another store user: this sale must stay out of the list for u1.
    Buy(p, "pack_100", "u2");

    StoreAnswer open = Store("/store/purchases?user=u1");
    ASSERT_EQ(open.status, 200);
    ASSERT_EQ(open.body["purchases"].size(), 2u);
    EXPECT_EQ(open.body["purchases"][0]["transaction_id"], first["transaction_id"]);
    EXPECT_EQ(open.body["purchases"][0]["receipt"], first["receipt"]);
    EXPECT_EQ(open.body["purchases"][1]["product_id"], "pack_1000");

    const std::string done = first["transaction_id"];
    EXPECT_EQ(Store("/store/consume?user=u1&transaction=" + done).status, 200);
    EXPECT_EQ(Store("/store/consume?user=u1&transaction=" + done).status, 200);  // once is enough
    EXPECT_EQ(
        Store("/store/consume?user=u2&transaction=" + std::string(second["transaction_id"])).status,
        404);  // another user's sale
    open = Store("/store/purchases?user=u1");
    ASSERT_EQ(open.body["purchases"].size(), 1u);
    EXPECT_EQ(open.body["purchases"][0]["transaction_id"], second["transaction_id"]);
    EXPECT_EQ(Store("/store/purchases").status, 400);
}

TEST_F(StoreTest, TheKeyIsMadeOncePrivateAndKeptAcrossRestarts) {
    const auto keyFile = dataDir_ / "server" / "store-key.pem";
    struct stat info {};
    // Fatal, because the mode checked next is meaningless unless stat filled in the structure.
    ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(keyFile);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file.
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(pem.find("PRIVATE KEY"), std::string::npos);

    // A receipt sold before a restart is good after it: the key was read, not made again.
    const Player p = Guest("p");
    const std::string receipt = Buy(p)["receipt"];
    // Kept uncredited until the server runs with a different key, and then again with the first
    // one.
    const std::string spare = Buy(p)["receipt"];
    StopServer();
    StartServer(BaseOptions());
    EXPECT_EQ(Credit(p, "100", receipt)["responseCode"], 1);
    std::ifstream again(keyFile);
    EXPECT_EQ(pem, std::string((std::istreambuf_iterator<char>(again)),
                               std::istreambuf_iterator<char>()));

    // The key is a setting: another file is another key, and old receipts mean nothing there.
    StopServer();
    ServerOptions other = BaseOptions();
    // Nothing in this test makes the "elsewhere" directory, so the server has to create it along
    // with the key.
    other.storeKey = dataDir_ / "elsewhere" / "key.pem";
    StartServer(other);
    EXPECT_TRUE(std::filesystem::exists(other.storeKey));
    EXPECT_EQ(Credit(p, "100", spare)["responseCode"], 211);
    EXPECT_EQ(Credit(p, "100", Buy(p)["receipt"])["responseCode"], 1);
    StopServer();
    StartServer(BaseOptions());
    // The refusal under the other key did not use the receipt up, so it is good again once the
    // first key is back.
    EXPECT_EQ(Credit(p, "100", spare)["responseCode"], 1);
    // Three credits of 100 on top of 1000: one after the restart, one under the other key and the
    // spare.
    EXPECT_EQ(Coins(p), 1300);
}

TEST_F(StoreTest, ABrokenKeyFileStopsTheStartAndIsKept) {
    StopServer();
    ServerOptions options = BaseOptions();
    options.storeKey = dataDir_ / "broken.pem";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // server reads it.
    std::ofstream(options.storeKey) << "not a key\n";
    // Uses a server of its own, since here a failing Start is the expected result and its error
    // text is needed.
    EmbeddedServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.find("store key"), std::string::npos) << error;
    std::ifstream in(options.storeKey);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a key");
}

TEST_F(StoreTest, TheStoreSellsOnlyWhereItIsAllowed) {
    StopServer();
    ServerOptions options = BaseOptions();
    options.devStore = "off";
    StartServer(options);
    const Player p = Guest("p");
    for (const std::string path :
         {"/store/products", "/store/purchase?user=u&product=pack_100&account=1&outcome=buy",
          "/store/purchases?user=u"}) {
        const StoreAnswer a = Store(path);
        EXPECT_EQ(a.status, 404) << path;
        // An unknown product also answers 404, so only the reason shows that the whole store is
        // off.
        EXPECT_EQ(a.body["error"]["reason"], "PurchasingUnavailable") << path;
    }
    std::string error;
    std::vector<std::string> args = {"quorvelle-server", "--dev-store", "sometimes"};
    std::vector<char*> argv;
    // The loop must take references: argv keeps pointers into the strings of args, and a copy
    // would be gone after each round. For the same reason args must not change before ParseOptions
    // returns.
    for (auto& a : args)
        argv.push_back(a.data());
    ParseOptions(static_cast<int>(argv.size()), argv.data(), &error);
    EXPECT_NE(error.find("--dev-store"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorvelle::server::test
