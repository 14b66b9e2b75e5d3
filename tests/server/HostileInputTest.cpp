// Hostile and broken requests: SQL-shaped, long, empty, duplicate and missing values, non-UTF-8
// bytes, raw garbage in the query. Each gets a clear code (never a 5xx) and changes nothing.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

// Sends malformed input to the fixture's running server and checks the reply code as well as what
// is left in the database. The first test takes a Snapshot once its players exist and compares it
// after all the bad calls, so nothing between the two may add a counted row. The other tests look
// at text that resembles SQL but is valid, at query strings that are broken before any parameter
// is read, and at POST bodies. Each test creates its own player.
class HostileInputTest : public ServerFixture {
  protected:
    // Everything a request could have changed.
    std::string Snapshot() {
        // Row counts catch inserts and deletes; the coin sum and the token count catch updates in
        // place. COALESCE is there because SUM over an empty table is NULL. The slashes keep
        // neighbouring numbers apart: without them 1 and 12 would read the same as 11 and 2.
        return std::to_string(DbScalar("SELECT COUNT(*) FROM users")) + "/" +
               std::to_string(DbScalar("SELECT COALESCE(SUM(coins), 0) FROM users")) + "/" +
               std::to_string(DbScalar("SELECT COUNT(*) FROM ledger")) + "/" +
               std::to_string(DbScalar("SELECT COUNT(*) FROM progress")) + "/" +
               std::to_string(DbScalar("SELECT COUNT(*) FROM challenges")) + "/" +
               std::to_string(DbScalar("SELECT COUNT(*) FROM notifications")) + "/" +
               std::to_string(
                   DbScalar("SELECT COUNT(*) FROM users WHERE android_token IS NOT NULL"));
    }
};

TEST_F(HostileInputTest, BadValuesGetClearCodesAndChangeNothing) {
    // Both players must exist before the snapshot, since each guest adds a user row. The friend
    // supplies a valid friend_user_id, so the challenge cases fail on their time value alone.
    const Player p = Guest("victim");
    const Player friendly = Guest("friend");
    const std::string before = Snapshot();
    const std::string sql = "1; DROP TABLE users; --";
    const std::string quote = "' OR '1'='1";
    // C3 opens a two-byte sequence but 28 is a plain parenthesis, not a continuation byte, and FF
    // never occurs in UTF-8.
    const std::string nonUtf8 = "caf\xC3\x28\xFF";
    const std::string longText(5000, 'a');
    struct Case {
        const char* what;
        std::string method;
        Params params;
        int code;
    };
    const std::string fid = std::to_string(friendly.id);
    // The codes separate the reasons: 207 is a missing parameter, 208 an empty one, 210 a value
    // that does not read as an acceptable number, 211 a repeated parameter or a value refused for
    // its content. So "-4" as a friend id gives 211, while "+3" and " 3" give 210. The
    // control-byte string needs its explicit length 5, or it would end at the NUL.
    const std::vector<Case> cases = {
        {"sql in an integer",
         "coin.save",
         {{"topic_id", sql}, {"level_id", "1"}, {"mode_id", "0"}},
         210},
        {"quote in an integer", "coin.update", {{"type", quote}, {"coin", "25"}}, 210},
        {"sql as other user", "user.getDetail", {{"other_user_id", "1 OR 1=1"}}, 210},
        {"huge integer", "coin.update", {{"type", "99999999999999999999999"}, {"coin", "1"}}, 210},
        {"plus sign", "coin.update", {{"type", "+3"}, {"coin", "1"}}, 210},
        {"spaces", "coin.update", {{"type", " 3"}, {"coin", "1"}}, 210},
        {"empty integer", "coin.update", {{"type", ""}, {"coin", "1"}}, 208},
        {"missing integer", "coin.update", {{"coin", "1"}}, 207},
        {"duplicate integer", "coin.update", {{"type", "3"}, {"type", "2"}, {"coin", "1"}}, 211},
        {"non-utf8 push token", "user.update", {{"android_token", nonUtf8}}, 211},
        {"long push token", "user.update", {{"android_token", longText}}, 211},
        {"control bytes", "user.update", {{"android_token", std::string("a\nb\0c", 5)}}, 211},
        {"sql as friend list", "user.getFBFriendList", {{"fb_friend_list", "1) OR (1=1"}}, 210},
        {"negative friend id", "user.getFBFriendList", {{"fb_friend_list", "-4"}}, 211},
        {"sql as challenge id", "challenge.result", {{"challenge_id", sql}}, 210},
        {"challenge time as text",
         "challenge.send",
         {{"friend_user_id", fid},
          {"coin", "100"},
          {"challenge_time", "NaN"},
          {"topic_id", "0"},
          {"puzzle_id", "0"},
          {"type", "1"}},
         210},
        {"challenge time huge",
         "challenge.send",
         {{"friend_user_id", fid},
          {"coin", "100"},
          {"challenge_time", "1000000000000000"},
          {"topic_id", "0"},
          {"puzzle_id", "0"},
          {"type", "1"}},
         210},
        {"region non-utf8", "region.getMasterList", {{"region_name", nonUtf8}}, 211},
        {"e-mail too long",
         "wallet.addMoney",
         {{"emailId", longText + "@x.org"}, {"mobile_number", "9876543210"}, {"type", "1"}},
         211},
    };
    for (const auto& c : cases) {
        const Json r = As(p, c.method, c.params);
        EXPECT_EQ(r["responseCode"], c.code) << c.what << " " << r.dump();
        // A refusal carries an empty object, not null and not a partial result.
        EXPECT_EQ(r["responseMsg"], Json::object()) << c.what;
    }
    // Login values: display names and device tokens.
    const std::string token = SocialToken("Mallory");
    // The social token is a good one, so the first two type 2 rows can fail on the name alone; the
    // last two pair a good name with a bad token.
    const std::vector<std::pair<Params, int>> logins = {
        {{{"type", "1"}, {"device_token", nonUtf8}}, 211},
        {{{"type", "1"}, {"device_token", longText}}, 211},
        {{{"type", "1"}, {"device_token", ""}}, 208},
        {{{"type", "2"}, {"name", nonUtf8}, {"facebook_access_token", token}}, 211},
        {{{"type", "2"}, {"name", longText}, {"facebook_access_token", token}}, 211},
        {{{"type", "2"}, {"name", "M"}, {"facebook_access_token", quote}}, 211},
        {{{"type", "2"}, {"name", "M"}, {"facebook_access_token", longText}}, 211},
    };
    for (const auto& [params, code] : logins)
        EXPECT_EQ(Call("user.login", params)["responseCode"], code) << Json(params).dump();
    EXPECT_EQ(Snapshot(), before);
    // The snapshot holds just the sum of all coins, so a move between the two players, such as 900
    // and 1100, would pass it. The balance is therefore checked too.
    EXPECT_EQ(Coins(p), 1000);
}

TEST_F(HostileInputTest, SqlShapedTextIsStoredAsPlainText) {
    const std::string name = "Robert'); DROP TABLE users;--";
    const Player p = Social(name);
    // The name must come back exactly as sent, neither escaped nor cut.
    EXPECT_EQ(As(p, "user.getDetail")["responseMsg"]["userName"], name);
    // A quote in a push token is valid text and is accepted; the tokens refused in the test above
    // had bad bytes, control characters or excessive length.
    EXPECT_EQ(As(p, "user.update", {{"android_token", "x';--"}})["responseCode"], 1);
    EXPECT_GE(DbScalar("SELECT COUNT(*) FROM users"), 1);
}

TEST_F(HostileInputTest, RawQueryGarbageNeverYieldsA5xx) {
    const Player p = Guest("raw");
    const std::string auth =
        "applicationKey=00000&user_id=" + std::to_string(p.id) + "&access_token=" + p.token;
    // The entries that start with auth carry valid credentials, so those give no reason for a
    // refusal. C0 AF is an overlong encoding of a slash, which UTF-8 forbids.
    const std::vector<std::string> queries = {
        "%",
        "%%%%",
        "applicationKey",
        "applicationKey=%FF%FE&methodName=%00",
        auth + "&methodName=user.getDetail&other_user_id=%C0%AF",
        auth + "&methodName=coin.save&topic_id=1%00&level_id=1&mode_id=0",
        auth + "&methodName=user.update&android_token=%ED%A0%80",     // a UTF-16 surrogate
        auth + "&methodName=user.update&android_token=%F4%90%80%80",  // past U+10FFFF
        auth + "&methodName=user.getDetail&methodName=coin.save",
        "applicationKey=00000&methodName=user.login&type=2&name=a&facebook_access_token=%27%22",
        std::string(7000, 'q'),
    };
    auto client = Client();
    for (const auto& q : queries) {
        auto res = client.Get((std::string(kEndpoint) + "?" + q).c_str());
        // An empty result means that no reply came at all, so a dropped connection fails here.
        ASSERT_TRUE(res) << q;
        EXPECT_LT(res->status, 500) << q;
        // An error status may come with a body that is not JSON, so the body is examined for 200
        // alone. Parsing with exceptions off yields a discarded value for bad JSON, and the test
        // can then print the body.
        if (res->status == 200) {
            const Json body = Json::parse(res->body, nullptr, false);
            ASSERT_FALSE(body.is_discarded()) << res->body;
            EXPECT_NE(body["responseCode"], 1) << q;
        }
    }
    // Pairs without keys carry no parameter at all: that is the connectivity probe.
    for (const char* q : {"=&=&=", "&&&&"}) {
        auto res = client.Get((std::string(kEndpoint) + "?" + q).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // A request line past the HTTP layer's limit gets a 4xx, not a crash.
    auto res = client.Get((std::string(kEndpoint) + "?" + std::string(20000, 'z')).c_str());
    ASSERT_TRUE(res);
    EXPECT_GE(res->status, 400);
    EXPECT_LT(res->status, 500);
    EXPECT_EQ(Coins(p), 1000);
}

TEST_F(HostileInputTest, NonMultipartPostIsTreatedLikeAGet) {
    const Player p = Guest("post");
    auto client = Client();
    const std::string body = "applicationKey=00000&user_id=" + std::to_string(p.id) +
                             "&access_token=" + p.token + "&methodName=user.getDetail";
    auto res = client.Post(kEndpoint, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Json::parse(res->body)["responseCode"], 1);
    // The length 9 counts two control bytes and the seven letters of the word; the hex escape ends
    // before the g, which is no hex digit.
    auto junk =
        client.Post(kEndpoint, std::string("\x01\x02garbage", 9), "application/octet-stream");
    ASSERT_TRUE(junk);
    EXPECT_LT(junk->status, 500);
}

}  // namespace
}  // namespace quorvelle::server::test
