// The start-up version check: the comparison, and the popup online and offline.
#include <gtest/gtest.h>

#include "backend/GetLocation.h"
#include "backend/UpdatePopUp.h"
#include "backend/VersionChecker.h"
#include "tests/backend/BackendFixture.h"
#include "ui/LoadingPanel.h"

namespace qvtest {
namespace {

// Runs the start-up version check at two levels. IsUpdateDue is first called directly with pairs
// of version texts; then VersionCheckTest loads a scene holding the check and looks at the popup,
// the stored gameVersion and the requests a loopback server received. The server's answer, the
// network state and the stored version must be set before the scene loads, because loading starts
// the check. LocationTest drives the IP location lookup through the same server and counts
// callbacks.
TEST(VersionCompareTest, PositionsCompareLeftToRightUntilOneDiffers) {
    struct Case {
        const char* server;
        // Empty means the two versions could not be compared, which is kept apart from false, a
        // comparison that found no update due.
        std::optional<bool> due;
    };
    // Traced against the installed 1.3.5: "1.4" ties on 1, then 4 beats 3, so an update is due.
    // "1.2.x" is settled at 2 against 3, so the x is not reached. "1.3.x" ties twice, reaches the
    // x and gives no result.
    const std::vector<Case> cases = {
        {"1.3.5", false},
        {"1.3.6", true},
        {"1.4.0", true},
        {"2.0.0", true},
        {"1.2.9", false},  // an older server version never asks for an
                           // update
        {"0.9.9", false},
        {"1.3", false},  // compared on two positions only
        {"1.4", true},
        {"1.3.5.9", false},  // positions the installed version lacks
        {"1.10.0", true},    // numbers, not text
        {"01.03.005", false},
        {"1.2.x", false},  // decided before the text is reached
        {"1.3.x", std::nullopt},
        {"x.3.5", std::nullopt},
        {"", std::nullopt},
        {"1..5", std::nullopt},
        {"1.3.5 ", std::nullopt},
        {"1.99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(VersionChecker::IsUpdateDue("1.3.5", c.server), c.due);
    }
    EXPECT_EQ(VersionChecker::IsUpdateDue("1.3.6", "1.3.5"), false);
    // The first position decides: 2 against 1 means no update, although the server's version has
    // more positions and larger later numbers.
    EXPECT_EQ(VersionChecker::IsUpdateDue("2.0", "1.9.9"), false);
}

class VersionCheckTest : public BackendFixture {
  protected:
    // The iOS value stays at 9.9.9, above every Android version used here. A check reading the
    // wrong key would raise the popup for 1.3.5 and store 9.9.9.
    void AnswerVersion(const std::string& android) {
        server.AnswerApi(200, R"({"responseCode":1,"responseMsg":{"server_time":"2024-05-01",
            "versions":{"config_value_ANDROID":")" +
                                  android + R"(","config_value_IOS":"9.9.9"}}})");
    }
    // Loads a scene holding the version check; the check runs as it becomes active.
    void StartCheck(bool popupShownBefore = false) {
        t.Load("VersionScene", [this](qv::Node& root) {
            // The common screens come first because the version check is built onto their overlay.
            // Each load overwrites scene and checker, so a pointer taken from an earlier load
            // should not be kept.
            scene = BuildCommonScreens(root);
            checker = &BuildVersionCheck(*scene.overlay, scene);
            RaiseOverlay(scene);
        });
        // The scene has started and the probe is under way; its answer comes in a later frame.
        if (popupShownBefore) checker->updatePopUp->Activate();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Settle());
    }
    // Needs a scene loaded first, since checker is null until then.
    bool PopupShown() const { return checker->updatePopUp->IsScreenEnabled(); }

    CommonScreens scene;
    VersionChecker* checker = nullptr;
};

TEST_F(VersionCheckTest, OnlineTheServersVersionDecidesAndIsStored) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1.3.5", false}, {"1.3.6", true},  {"1.4.0", true},
        {"2.0.0", true},  {"1.2.9", false}, {"1.3", false},
    };
    // The passes share one preference store. When 1.2.9 is answered, 2.0.0 is still stored from
    // the pass before, yet the popup must stay hidden: the fresh answer outranks the stored one.
    for (const auto& [version, shown] : cases) {
        SCOPED_TRACE(version);
        AnswerVersion(version);
        StartCheck();
        EXPECT_EQ(PopupShown(), shown);
        EXPECT_EQ(checker->ApplicationVersionFromServer, version);
        EXPECT_EQ(t.prefs.GetString("gameVersion"), version);
    }
    const auto queries = server.apiQueries();
    ASSERT_FALSE(queries.empty());
    // The call carries no user_id or access_token, so the check works before a login.
    EXPECT_EQ(queries.back(), "applicationKey=12345&methodName=config.get");
}

TEST_F(VersionCheckTest, OnlineTheLoadingPanelIsHiddenBeforeTheCall) {
    AnswerVersion("1.3.5");
    t.Load("VersionScene", [this](qv::Node& root) {
        scene = BuildCommonScreens(root);
        checker = &BuildVersionCheck(*scene.overlay, scene);
        RaiseOverlay(scene);
    });
    // Raised after the load but before Settle, so the panel is up while the check is still waiting
    // on its probe.
    ShowLoadingPanel();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(scene.screens->GetScreen("LoadingPanel")->IsScreenEnabled());
}

TEST_F(VersionCheckTest, OfflineTheStoredVersionDecides) {
    http.SetNetworkOn(false);
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1.4.0", true}, {"1.3.5", false}, {"1.2.9", false}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        t.prefs.SetString("gameVersion", stored);
        StartCheck();
        EXPECT_EQ(PopupShown(), shown);
    }
    // Offline, not even the probe reaches the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(VersionCheckTest, OfflineWithNothingStoredThePopupIsHidden) {
    http.SetNetworkOn(false);
    // The popup is raised first, so finding it hidden shows that the check hid it.
    StartCheck(/*popupShownBefore=*/true);
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(t.prefs.HasKey("gameVersion"));
}

TEST_F(VersionCheckTest, AFailedOrUnreadableAnswerLeavesThePopupAsItWas) {
    server.AnswerApi(200, R"({"responseCode":211,"responseMsg":{}})");
    StartCheck(/*popupShownBefore=*/true);
    EXPECT_TRUE(PopupShown());
    EXPECT_FALSE(t.prefs.HasKey("gameVersion"));
    EXPECT_TRUE(LogContains("version check failed: 211"));

    // 1 and 3 tie with the installed version, so "beta" is reached and no decision is possible.
    // Running it with the popup up and then down shows that neither state is changed.
    AnswerVersion("1.3.beta");
    StartCheck(/*popupShownBefore=*/true);
    EXPECT_TRUE(PopupShown());
    AnswerVersion("1.3.beta");
    StartCheck(/*popupShownBefore=*/false);
    EXPECT_FALSE(PopupShown());
}

TEST_F(VersionCheckTest, ThePopupsButtonsOpenTheStorePageOrQuit) {
    AnswerVersion("1.4.0");
    StartCheck();
    ASSERT_TRUE(PopupShown());
    ASSERT_TRUE(checker->updatePopUp->node().Find("OpenStorePage")->Press());
    ASSERT_EQ(t.shell.urls.size(), 1u);
    EXPECT_EQ(t.shell.urls[0], checker->androidStoreLink);
    // Opening the store page must not quit the app as well; only the second button asks for that.
    EXPECT_FALSE(t.engine().quitRequested());
    ASSERT_TRUE(checker->updatePopUp->node().Find("QuitApp")->Press());
    EXPECT_TRUE(t.engine().quitRequested());
}

TEST_F(VersionCheckTest, AnAnswerAfterTheSceneIsGoneIsStillStored) {
    server.SetApi([](const LoopbackServer::Seen&) {
        return LoopbackServer::Answer{
            200,
            R"({"responseCode":1,"responseMsg":{"versions":{"config_value_ANDROID":"1.5.0"}}})",
            0.3};
    });
    // Built by hand because StartCheck settles, which would wait for the delayed answer while the
    // scene is still there.
    t.Load("VersionScene", [this](qv::Node& root) {
        scene = BuildCommonScreens(root);
        checker = &BuildVersionCheck(*scene.overlay, scene);
        RaiseOverlay(scene);
    });
    // Waits until config.get itself has reached the server. The probe is not counted in
    // apiQueries, so the scene is replaced with the real call in flight.
    ASSERT_TRUE(t.RunUntil([this] { return server.apiQueries().size() == 1; }));
    t.Load("Elsewhere", [](qv::Node& root) { BuildCommonScreens(root); });  // answer pending
    ASSERT_TRUE(Settle());
    EXPECT_EQ(t.prefs.GetString("gameVersion"), "1.5.0");
}

class LocationTest : public BackendFixture {
  protected:
    // serviceUrl is static and outlives the test, so it is cleared to keep a later test from
    // inheriting the loopback address.
    ~LocationTest() override { GetLocation::serviceUrl.clear(); }
};

TEST_F(LocationTest, DecodesTheServicesAnswerAndOnlyLogsFailures) {
    std::vector<GeoData> got;
    // Appends to a local by reference, so each lookup must settle before the test ends.
    auto keep = [&](const GeoData& d) { got.push_back(d); };

    GetLocation::Get().GetMyIpData(keep);  // no service configured
    EXPECT_TRUE(LogContains("no service is configured"));
    EXPECT_TRUE(server.requests().empty());

    GetLocation::serviceUrl = server.base() + "/json?fields=all";
    server.AnswerApi(200, R"({"status":"success","country":"India","countryCode":"IN",
        "city":"Pune","lat":18.52,"lon":73.85,"as":"AS1 Example","query":"10.0.0.1"})");
    GetLocation::Get().GetMyIpData(keep);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].countryCode, "IN");
    EXPECT_EQ(got[0].city, "Pune");
    EXPECT_DOUBLE_EQ(got[0].lat, 18.52);
    EXPECT_EQ(got[0].as, "AS1 Example");

    // Three separate failures: an error status with valid JSON, a good status with text that is
    // not JSON, and JSON whose lat is text instead of a number.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {500, "{}"}, {200, "not json"}, {200, R"({"lat":"north"})"}}) {
        server.AnswerApi(status, body);
        GetLocation::Get().GetMyIpData(keep);
        ASSERT_TRUE(Settle());
    }
    // Still the one earlier result: neither the unconfigured call nor the three failures reached
    // the callback.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(LogContains("location lookup failed"));
    EXPECT_TRUE(LogContains("unreadable answer"));
}

}  // namespace
}  // namespace qvtest
