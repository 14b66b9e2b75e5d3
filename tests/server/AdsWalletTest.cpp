// House ads (list, media, view and click counts), ad bookkeeping, wallet transfers and regions.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

// Exercises the ad, wallet and region methods through the API, then checks the counters and
// balances they leave in the database. SetUp replaces the fixture's server with one that has an
// ads folder and a larger starting balance, and only then creates the guest the tests share. The
// wallet test moves the fixture's clock to reach the next day, and the last test restarts the
// server without the folder.
class AdsWalletTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches the server.
        if (IsSkipped()) return;
        StopServer();
        auto options = BaseOptions();
        options.adsDir = fixtures_ / "ads";
        // 6000 pays for one transfer of 5000 and leaves 1000, so a second one the next day fails
        // on the balance alone.
        options.startCoins = 6000;
        StartServer(options);
        player_ = Guest("ads");
    }
    Player player_;
};

TEST_F(AdsWalletTest, HouseAdsAreListedWithMediaThisServerServes) {
    const Json list = As(player_, "customAd.get")["responseMsg"]["custom_ad_list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["custom_ad_id"], 3);
    EXPECT_EQ(list[0]["ad_type"], 1);
    EXPECT_EQ(list[0]["website_link"], "https://example.org/shop");
    EXPECT_EQ(list[1]["ad_type"], 2);
    auto client = Client();
    for (const auto& ad : list) {
        const std::string url = ad["url"];
        // rfind with start position 0 can match only at the beginning, so this is a prefix test on
        // the whole address, port included.
        ASSERT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(port_) + "/ads/", 0), 0u);
        // The listed address is absolute while the client wants a path, so everything before
        // "/ads/" is cut off.
        auto res = client.Get(url.substr(url.find("/ads/")).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_FALSE(res->body.empty());
    }
    auto mp4 = client.Get("/ads/clip.mp4");
    EXPECT_EQ(mp4->get_header_value("Content-Type"), "video/mp4");
    // The list's own file name, an escaped and a plain step upwards, and an image that is not
    // offered must all give the same 404.
    for (const char* path :
         {"/ads/ads.json", "/ads/..%2Fads.json", "/ads/../puzzles", "/ads/x.png"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST_F(AdsWalletTest, ViewsAndClicksAreCounted) {
    EXPECT_EQ(
        As(player_, "customAdd.update",
           {{"customAdId", "3"}, {"type", "1"}, {"count", "1"}})["responseMsg"]["custom_ad_id"],
        3);
    As(player_, "customAdd.update", {{"customAdId", "3"}, {"type", "1"}, {"count", "1"}});
    As(player_, "customAdd.update", {{"customAdId", "3"}, {"type", "2"}, {"count", "1"}});
    // Reports add up in a single count per ad and kind: two views of 1 make 2, and the click is
    // kept apart under kind 2.
    EXPECT_EQ(DbScalar("SELECT count FROM ad_events WHERE ad_id = 3 AND kind = 1"), 2);
    EXPECT_EQ(DbScalar("SELECT count FROM ad_events WHERE ad_id = 3 AND kind = 2"), 1);
    // An ad that is not listed, a type other than 1 or 2, and a count of 500 are each refused with
    // 211.
    EXPECT_EQ(As(player_, "customAdd.update",
                 {{"customAdId", "9"}, {"type", "1"}, {"count", "1"}})["responseCode"],
              211);
    EXPECT_EQ(As(player_, "customAdd.update",
                 {{"customAdId", "3"}, {"type", "3"}, {"count", "1"}})["responseCode"],
              211);
    EXPECT_EQ(As(player_, "customAdd.update",
                 {{"customAdId", "3"}, {"type", "1"}, {"count", "500"}})["responseCode"],
              211);
    EXPECT_EQ(As(player_, "ad.played")["responseCode"], 1);
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM ad_plays"), 1);
}

TEST_F(AdsWalletTest, WalletTransferDebitsATierOncePerDay) {
    const Params ok = {
        {"emailId", "asha@example.org"}, {"mobile_number", "9876543210"}, {"type", "2"}};
    const Json r = As(player_, "wallet.addMoney", ok);
    ASSERT_EQ(r["responseCode"], 1) << r.dump();
    EXPECT_EQ(r["responseMsg"]["Total_coin"], 1000);
    EXPECT_EQ(r["responseInfo"], "50 rs will be credited to your wallet");
    const int id = r["responseMsg"]["Transaction_id"];
    const Json status = As(player_, "wallet.getStatus", {{"transaction_id", std::to_string(id)}});
    EXPECT_EQ(status["responseMsg"]["amount"], 50);
    // The balance is down to 1000 here, yet the answer is 251 and not 250, so the daily limit is
    // checked before the coins.
    EXPECT_EQ(As(player_, "wallet.addMoney", ok)["responseCode"], 251);
    clock_->store(kStartTime + 86400);
    EXPECT_EQ(As(player_, "wallet.addMoney", ok)["responseCode"], 250);  // 1000 left, 5000 needed
    EXPECT_EQ(As(player_, "wallet.addMoney",
                 {{"emailId", "asha@example.org"},
                  {"mobile_number", "12345"},
                  {"type", "1"}})["responseCode"],
              252);
    EXPECT_EQ(As(player_, "wallet.addMoney",
                 {{"emailId", "not-an-address"},
                  {"mobile_number", "9876543210"},
                  {"type", "1"}})["responseCode"],
              211);
    // A transaction id is readable only by the player who made it; for another player it gets 211.
    const Player other = Guest("other");
    EXPECT_EQ(
        As(other, "wallet.getStatus", {{"transaction_id", std::to_string(id)}})["responseCode"],
        211);
    EXPECT_EQ(DbCoins(player_.id), LedgerSum(player_.id));
}

TEST_F(AdsWalletTest, RegionsMatchAPlaceName) {
    const Json r = As(player_, "region.getMasterList", {{"region_name", "delhi"}})["responseMsg"];
    // The lower-case query finds "Delhi", so letter case does not matter; a name without a match
    // gives an empty array, not an error.
    ASSERT_EQ(r["region_list"].size(), 1u);
    EXPECT_EQ(r["region_list"][0]["region_name"], "Delhi");
    EXPECT_EQ(As(player_, "region.getMasterList",
                 {{"region_name", "Atlantis"}})["responseMsg"]["region_list"],
              Json::array());
}

TEST_F(AdsWalletTest, NoAdsFolderMeansAnEmptyList) {
    StopServer();
    StartServer(BaseOptions());
    const Player p = Guest("plain");
    EXPECT_EQ(As(p, "customAd.get")["responseMsg"]["custom_ad_list"], Json::array());
}

}  // namespace
}  // namespace quorvelle::server::test
