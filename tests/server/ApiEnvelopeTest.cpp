// The shared wire rules: the probe, the envelope, the application key, methodName, the common
// parameter codes and the session check.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

// Checks the rules that apply before a method does its own work: which parameters must be present
// and well formed, which key is accepted and whether the session token belongs to the user. Most
// refusals are driven from one table through Raw, which lets a case leave out or spoil a single
// parameter. The remaining tests log in twice, restart the server with other options, or request
// plain paths to see the rest of the wire behaviour.
class ApiEnvelopeTest : public ServerFixture {};

TEST_F(ApiEnvelopeTest, BareGetIsTheConnectivityProbe) {
    auto client = Client();
    // The second path ends in a bare question mark: an empty query still counts as a probe and not
    // as a call that lacks its parameters.
    for (const char* path : {kEndpoint, "/QUORVELLE/API/V2/rest.php?"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const Json body = Json::parse(res->body);
        EXPECT_EQ(body["responseCode"], 1);
        EXPECT_TRUE(body["responseMsg"].is_object());
    }
}

TEST_F(ApiEnvelopeTest, SharedParameterCodes) {
    const Player p = Guest("device-a");
    const std::string id = std::to_string(p.id);
    struct Case {
        const char* what;
        Params params;
        int code;
    };
    // Each row spoils one thing. A missing parameter gives 207, an empty one 208, a malformed
    // number 210, a value that is refused 211, an unknown method 201 and a token that does not fit
    // the user 204. The duplicate row needs Params to keep both methodName entries.
    const std::vector<Case> cases = {
        {"no application key", {{"methodName", "config.get"}}, 207},
        {"empty application key", {{"applicationKey", ""}, {"methodName", "config.get"}}, 208},
        {"wrong application key", {{"applicationKey", "12345"}, {"methodName", "config.get"}}, 211},
        {"no method", {{"applicationKey", "00000"}}, 207},
        {"empty method", {{"applicationKey", "00000"}, {"methodName", ""}}, 208},
        {"unknown method", {{"applicationKey", "00000"}, {"methodName", "user.delete"}}, 201},
        {"duplicate key",
         {{"applicationKey", "00000"}, {"methodName", "config.get"}, {"methodName", "user.login"}},
         211},
        {"no user id",
         {{"applicationKey", "00000"}, {"access_token", p.token}, {"methodName", "user.getDetail"}},
         207},
        {"empty user id",
         {{"applicationKey", "00000"},
          {"user_id", ""},
          {"access_token", p.token},
          {"methodName", "user.getDetail"}},
         208},
        {"user id not a number",
         {{"applicationKey", "00000"},
          {"user_id", "1x"},
          {"access_token", p.token},
          {"methodName", "user.getDetail"}},
         210},
        {"no token",
         {{"applicationKey", "00000"}, {"user_id", id}, {"methodName", "user.getDetail"}},
         207},
        {"wrong token",
         {{"applicationKey", "00000"},
          {"user_id", id},
          {"access_token", "00112233445566778899aabbccddeeff"},
          {"methodName", "user.getDetail"}},
         204},
        {"token of another user",
         {{"applicationKey", "00000"},
          {"user_id", std::to_string(p.id + 1)},
          {"access_token", p.token},
          {"methodName", "user.getDetail"}},
         204},
    };
    for (const auto& c : cases) {
        const Json r = Raw(c.params);
        EXPECT_EQ(r["responseCode"], c.code) << c.what << ": " << r.dump();
        // A refusal still carries responseMsg, as an empty object, so a client can read the field
        // without checking its type first.
        if (c.code != 1) {
            EXPECT_EQ(r["responseMsg"], Json::object()) << c.what;
        }
    }
}

TEST_F(ApiEnvelopeTest, AnEarlierLoginsTokenIsRejectedWith204) {
    const Player first = Guest("phone-1");
    EXPECT_EQ(As(first, "user.getDetail")["responseCode"], 1);
    // Logging in with the same device name returns the same account but issues a new token, and
    // that ends the earlier session.
    const Player second = Guest("phone-1");
    EXPECT_EQ(second.id, first.id);
    EXPECT_NE(second.token, first.token);
    EXPECT_EQ(As(first, "user.getDetail")["responseCode"], 204);
    EXPECT_EQ(As(second, "user.getDetail")["responseCode"], 1);
}

TEST_F(ApiEnvelopeTest, ConfigGetAnswersVersionsAndServerTime) {
    const Json r = Call("config.get");
    ASSERT_EQ(r["responseCode"], 1);
    EXPECT_EQ(r["responseMsg"]["versions"]["config_value_ANDROID"], "1.3.5");
    EXPECT_EQ(r["responseMsg"]["versions"]["config_value_IOS"], "1.3.5");
    // The time comes from the fixture's clock, not the machine's: 1700000000 seconds after the
    // Unix epoch, written in UTC.
    EXPECT_EQ(r["responseMsg"]["server_time"], "2023-11-14 22:13:20");
}

TEST_F(ApiEnvelopeTest, ConfiguredKeyAndVersionsAreUsed) {
    // Key and versions are passed in the options at start, so the running server has to be
    // replaced to change them.
    StopServer();
    auto options = BaseOptions();
    options.appKey = "48213";
    options.versionAndroid = "2.0.1";
    StartServer(options);
    EXPECT_EQ(Call("config.get")["responseCode"], 211);  // Call sends the development key
    const Json r = Raw({{"applicationKey", "48213"}, {"methodName", "config.get"}});
    ASSERT_EQ(r["responseCode"], 1);
    // Only the Android version was changed in the options, and the answer has to show that value
    // in place of the default 1.3.5.
    EXPECT_EQ(r["responseMsg"]["versions"]["config_value_ANDROID"], "2.0.1");
}

TEST_F(ApiEnvelopeTest, UnknownPathsAnswerJson404) {
    auto client = Client();
    auto res = client.Get("/nothing/here");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // With exceptions turned off, parse returns a discarded value for a body that is not JSON, so
    // a wrong body fails this check instead of throwing.
    EXPECT_FALSE(Json::parse(res->body, nullptr, false).is_discarded());
}

}  // namespace
}  // namespace quorvelle::server::test
