// The development ad network as the client's development networks use it: adverts by kind and
// format, their media, and the settings that produce every outcome (fill, failure, skip, the
// house-ad list).
#include "ServerFixture.h"

#include "server/DevAdNetwork.h"

#include <set>

namespace quorvelle::server::test {
namespace {

// Every server test here runs on a server restarted with the fixture adverts. The two helpers turn
// an HTTP exchange into a status and a JSON value, so that one structured binding reads both.
class DevAdNetworkTest : public ServerFixture {
  protected:
    // The base SetUp has already started a server, and adsDir is a start option, so that server is
    // stopped and another started with the directory filled in.
    void SetUp() override {
        ServerFixture::SetUp();
        StopServer();
        auto options = BaseOptions();
        options.adsDir = fixtures_ / "ads";
        StartServer(options);
    }
    // Status 0 with a null value means no answer came at all. Parsing runs with exceptions off, so
    // a body that is not JSON gives a discarded value and the status can still be checked.
    std::pair<int, Json> Get(const std::string& path) {
        auto res = Client().Get(path.c_str());
        if (!res) return {0, Json()};
        return {res->status, Json::parse(res->body, nullptr, false)};
    }
    std::pair<int, Json> Set(const httplib::MultipartFormDataItems& fields) {
        auto res = Client().Post("/adnet/settings", fields);
        if (!res) return {0, Json()};
        return {res->status, Json::parse(res->body, nullptr, false)};
    }
    static constexpr const char* kRewarded =
        "/adnet/ad?network=mobile&format=rewarded&slot=u1&app=a";
    static constexpr const char* kInterstitial =
        "/adnet/ad?network=mobile&format=interstitial&slot=u2&app=a";
};

TEST_F(DevAdNetworkTest, RewardedAdvertsAreVideosAndInterstitialsMayBePictures) {
    for (int i = 0; i < 3; ++i) {
        const auto [status, answer] = Get(kRewarded);
        ASSERT_EQ(status, 200);
        ASSERT_TRUE(answer["fill"].get<bool>());
        EXPECT_EQ(answer["ad"]["kind"], "video");
        EXPECT_EQ(answer["ad"]["skip_after"], 5.0);
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        const std::string media = answer["ad"]["media"];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The same base is cut off on the next line because the client wants a path, not a
        // full URL.
        ASSERT_EQ(media.rfind(base + "/adnet/media/", 0), 0u) << media;
        auto res = Client().Get(media.substr(base.size()).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp4");
    }
    // A set forgets order and repeats: four requests must show both kinds, whichever comes first.
    std::set<std::string> kinds;
    for (int i = 0; i < 4; ++i)
        kinds.insert(Get(kInterstitial).second["ad"]["kind"].get<std::string>());
    EXPECT_EQ(kinds, (std::set<std::string>{"image", "video"}));
    // In turn: no parameters, an unknown network, missing format and slot, an empty slot and an
    // unknown format.
    for (const std::string bad :
         {"/adnet/ad", "/adnet/ad?network=other&format=rewarded&slot=u", "/adnet/ad?network=video",
          "/adnet/ad?network=video&format=rewarded&slot=",
          "/adnet/ad?network=video&format=banner&slot=u"})
        EXPECT_EQ(Get(bad).first, 400) << bad;
    for (const std::string bad :
         {"/adnet/media/ads.json", "/adnet/media/..%2Fads.json", "/adnet/media/missing.mp4"})
        EXPECT_EQ(Get(bad).first, 404) << bad;
}

// The spread is a fixed pattern, not chance, which is why an exact string can be expected: at 50
// per cent, six requests give miss, fill, miss, fill, miss, fill.
TEST_F(DevAdNetworkTest, FillAndFailureAreSpreadEvenly) {
    ASSERT_EQ(Set({{"fill", "50", "", ""}}).first, 200);
    std::string fills;
    for (int i = 0; i < 6; ++i)
        fills += Get(kRewarded).second["fill"].get<bool>() ? '1' : '0';
    EXPECT_EQ(fills, "010101");
    ASSERT_EQ(Set({{"fill", "0", "", ""}}).first, 200);
    EXPECT_EQ(Get(kRewarded).second, (Json{{"fill", false}, {"reason", "no fill"}}));

    // Broken media: the network's and the house ads' alike.
    const std::string whole = Client().Get("/ads/clip.mp4")->body;
    // The whole clip had to be fetched before this setting, since from here on each download comes
    // back shortened. Fill is still 0, so the media route answers even when no advert is offered.
    ASSERT_EQ(Set({{"failure", "100", "", ""}}).first, 200);
    for (const char* path : {"/ads/clip.mp4", "/adnet/media/clip.mp4"}) {
        const std::string body = Client().Get(path)->body;
        EXPECT_LT(body.size(), whole.size()) << path;
        EXPECT_EQ(body, DevAdNetwork::Broken(whole)) << path;
    }
}

TEST_F(DevAdNetworkTest, TheHouseSettingFiltersTheHouseAdsListed) {
    const Player player = Guest("adnet");
    // Asks the API afresh on each call, so every check below sees the setting made just before it.
    auto listed = [&] {
        std::vector<int> ids;
        const Json answer = As(player, "customAd.get");
        for (const auto& ad : answer["responseMsg"]["custom_ad_list"])
            ids.push_back(ad["custom_ad_id"]);
        return ids;
    };
    EXPECT_EQ(listed(), (std::vector<int>{3, 4}));
    ASSERT_EQ(Set({{"house", "4", "", ""}}).first, 200);
    EXPECT_EQ(listed(), std::vector<int>{4});
    ASSERT_EQ(Set({{"house", "none", "", ""}}).first, 200);
    EXPECT_TRUE(listed().empty());
    // Two fields go in one request. The answer lists all four settings, with fill and failure at
    // 100 and 0 because this test never touched them.
    const auto [status, settings] = Set({{"house", "all", "", ""}, {"skip", "-1", "", ""}});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(settings, (Json{{"fill", 100}, {"failure", 0}, {"skip", -1.0}, {"house", "all"}}));
    EXPECT_EQ(listed(), (std::vector<int>{3, 4}));
}

// The last two cases matter most: a repeated field, and a good fill of 10 followed by a bad house
// value. Applying fields one by one would leave fill at 10 there, and the comparison with the
// earlier settings would fail.
TEST_F(DevAdNetworkTest, BadSettingsAreRefusedAndChangeNothing) {
    const Json before = Get("/adnet/settings").second;
    for (const httplib::MultipartFormDataItems& bad : std::vector<httplib::MultipartFormDataItems>{
             {{"fill", "101", "", ""}},
             {{"fill", "-1", "", ""}},
             {{"failure", "x", "", ""}},
             {{"skip", "61", "", ""}},
             {{"house", "1,2", "", ""}},
             {{"colour", "red", "", ""}},
             {{"fill", "10", "", ""}, {"fill", "20", "", ""}},
             {{"fill", "10", "", ""}, {"house", "-3", "", ""}}}) {
        EXPECT_EQ(Set(bad).first, 400) << bad.front().name;
        EXPECT_EQ(Get("/adnet/settings").second, before);
    }
}

// No server is needed: the object is driven directly. Commas separate the settings, so the house
// ids are separated by a space, and "2 4" lists 4 but not 3.
TEST(DevAdNetworkSettings, TheEnvironmentFormAppliesWholeOrNotAtAll) {
    DevAdNetwork network;
    std::string error;
    ASSERT_TRUE(network.Apply("fill=25,skip=-1,house=2 4", &error)) << error;
    EXPECT_EQ(network.settings().fill, 25);
    EXPECT_EQ(network.settings().skip, -1);
    EXPECT_FALSE(network.ListsHouseAd(3));
    EXPECT_TRUE(network.ListsHouseAd(4));
    // The first entry is good and the second out of range, so fill has to stay at 25 rather than
    // become 50.
    EXPECT_FALSE(network.Apply("fill=50,failure=200", &error));
    EXPECT_EQ(network.settings().fill, 25);
    EXPECT_FALSE(network.Apply("fill", &error));
}

}  // namespace
}  // namespace quorvelle::server::test
