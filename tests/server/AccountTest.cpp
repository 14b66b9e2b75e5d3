// Logins, user records, push tokens, the picture upload, friends, the random opponent and
// account linking.
#include "ServerFixture.h"

#include "server/AvatarPainter.h"
#include "server/PictureCodec.h"

namespace quorvelle::server::test {
namespace {

// Sends account requests to a running server over HTTP and checks the JSON replies, with direct
// database queries where a reply cannot show what was stored. Guest and Social make players, each
// an id with an access token, and As sends a call in a player's name while Call sends one without
// a session. A new login or a link can replace the token, so the tests must carry on with the
// newest one. Upload builds its multipart request itself because the picture travels as a file
// part.
class AccountTest : public ServerFixture {
  protected:
    // Multipart POST of user.update with a picture part, as the client's upload sends it.
    Json Upload(const Player& who, const std::string& bytes, const std::string& key = "00000") {
        // Each entry holds name, content, file name and content type; only the picture has the
        // last two.
        httplib::MultipartFormDataItems items = {
            {"applicationKey", key, "", ""},
            {"user_id", std::to_string(who.id), "", ""},
            {"access_token", who.token, "", ""},
            {"user_name", "Alice", "", ""},
            {"facebook_access_token", "ignored", "", ""},
            {"profile_picture", bytes, "profile.png", "image/png"},
            {"methodName", "user.update", "", ""},
        };
        auto client = Client();
        auto res = client.Post(kEndpoint, items);
        // A request that fails below the JSON layer comes back as an "http" entry, 0 for no answer
        // or else the status. Callers can tell it from a reply that carries a responseCode.
        if (!res) return Json{{"http", 0}};
        if (res->status != 200) return Json{{"http", res->status}};
        return Json::parse(res->body);
    }
};

TEST_F(AccountTest, GuestLoginKeepsOneAccountPerDeviceWithStartCoins) {
    const Player a = Guest("device-a");
    const Player again = Guest("device-a");
    const Player b = Guest("device-b");
    EXPECT_EQ(a.id, again.id);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.token.size(), 32u);
    // The second login from the same device must not grant the start coins again, so both the
    // balance and the ledger sum stay at 1000.
    EXPECT_EQ(Coins(again), 1000);
    EXPECT_EQ(LedgerSum(a.id), 1000);
    // Leaving out the device token gives 207, while a login type that is not accepted gives 211.
    EXPECT_EQ(Call("user.login", {{"type", "1"}})["responseCode"], 207);
    EXPECT_EQ(Call("user.login", {{"type", "3"}, {"device_token", "x"}})["responseCode"], 211);
}

TEST_F(AccountTest, StartCoinsFollowTheSetting) {
    // The options are handed over at start, so the server that is already running has to be
    // stopped first.
    StopServer();
    auto options = BaseOptions();
    options.startCoins = 40;
    StartServer(options);
    const Player p = Guest("device-c");
    EXPECT_EQ(Coins(p), 40);
    EXPECT_EQ(LedgerSum(p.id), 40);
}

TEST_F(AccountTest, SocialLoginNeedsALiveTokenAndStoresTheName) {
    std::string socialId;
    const std::string token = SocialToken("Asha Rao", &socialId);
    EXPECT_EQ(
        Call("user.login",
             {{"type", "2"}, {"name", "Asha"}, {"facebook_access_token", "bad"}})["responseCode"],
        211);
    const Json r =
        Call("user.login", {{"type", "2"}, {"name", "Asha"}, {"facebook_access_token", token}});
    ASSERT_EQ(r["responseCode"], 1);
    const Player p{r["responseMsg"]["user_id"], r["responseMsg"]["access_token"]};
    const Json detail = As(p, "user.getDetail");
    EXPECT_EQ(detail["responseMsg"]["userName"], "Asha");
    // The same identity with a fresh social token is the same account under a new name.
    const Json again = Call(
        "user.login",
        {{"type", "2"}, {"name", "Asha R"}, {"facebook_access_token", SocialToken("Asha Rao")}});
    EXPECT_EQ(again["responseMsg"]["user_id"], p.id);
    // p still holds the token of the first login, which the second login replaced.
    EXPECT_EQ(As(p, "user.getDetail")["responseCode"], 204);
    EXPECT_EQ(Call("user.login", {{"type", "2"}, {"facebook_access_token", token}})["responseCode"],
              207);
}

TEST_F(AccountTest, DetailListsAllTopicsInOrderAndAnotherPlayersRecord) {
    const Player me = Guest("me");
    const Player other = Guest("other");
    // Finishes levels 1 to 3 of topic 6. Topics are listed by id from 1, so the result is at index
    // 5, and the coins come to 1000 + 3 * 250 = 1750.
    CompleteLevels(other, 6, 3);
    const Json mine = As(me, "user.getDetail")["responseMsg"];
    // All 11 topics are listed in both modes even for a player who has finished nothing.
    ASSERT_EQ(mine["topic"].size(), 11u);
    ASSERT_EQ(mine["memoryModeTopics"].size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(mine["topic"][i]["topicId"], i + 1);
        EXPECT_EQ(mine["memoryModeTopics"][i]["topicId"], i + 1);
    }
    EXPECT_EQ(mine["profile_pic"], "");
    const Json theirs =
        As(me, "user.getDetail", {{"other_user_id", std::to_string(other.id)}})["responseMsg"];
    EXPECT_EQ(theirs["userId"], other.id);
    EXPECT_EQ(theirs["topic"][5]["highestLevel"], 3);
    EXPECT_EQ(theirs["currentLevel"], 3);
    EXPECT_EQ(theirs["totalCoin"], 1000 + 3 * 250);
    // A well-formed id with no user behind it gives 211; text that is not a number gives 210.
    EXPECT_EQ(As(me, "user.getDetail", {{"other_user_id", "999"}})["responseCode"], 211);
    EXPECT_EQ(As(me, "user.getDetail", {{"other_user_id", "abc"}})["responseCode"], 210);
}

TEST_F(AccountTest, PushTokenUpdateAcceptsEmptyAndMovesBetweenAccounts) {
    const Player a = Guest("a");
    const Player b = Guest("b");
    EXPECT_EQ(As(a, "user.update", {{"android_token", "tok-1"}})["responseCode"], 1);
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM users WHERE android_token = 'tok-1'"), 1);
    // A push token belongs to one account at a time, so storing it for b takes it away from a.
    EXPECT_EQ(As(b, "user.update", {{"android_token", "tok-1"}})["responseCode"], 1);
    EXPECT_EQ(DbScalar("SELECT id FROM users WHERE android_token = 'tok-1'"), b.id);
    // A device without a push token sends an empty value; the login must still succeed.
    EXPECT_EQ(As(b, "user.update", {{"android_token", ""}})["responseCode"], 1);
    // The empty value is stored as NULL. A count of 0 over all users also confirms that a lost the
    // token when b took it.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM users WHERE android_token IS NOT NULL"), 0);
    // Leaving the parameter out is an error, unlike sending it empty.
    EXPECT_EQ(As(b, "user.update")["responseCode"], 207);
    EXPECT_EQ(As(b, "user.update", {{"android_token", "has space"}})["responseCode"], 211);
}

TEST_F(AccountTest, PictureUploadStoresAPngAndServesIt) {
    const Player p = Guest("pic");
    const std::string png = PaintAvatar(7, "Zed", 64);
    const Json r = Upload(p, png);
    ASSERT_EQ(r["responseCode"], 1) << r.dump();
    const std::string url = As(p, "user.getDetail")["responseMsg"]["profile_pic"];
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port_) + "/pictures/";
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // address begins with the prefix.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    auto client = Client();
    // The client already knows the host, so only the path part of the address is passed.
    auto res = client.Get(url.substr(url.find("/pictures/")).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The server stores the picture it decoded, written afresh: the same pixels.
    EXPECT_EQ(CleanPicture(res->body, nullptr), CleanPicture(png, nullptr));
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
}

TEST_F(AccountTest, PictureUploadRefusesWhatIsNotASmallPng) {
    const Player p = Guest("pic");
    const std::string png = PaintAvatar(7, "Zed", 32);
    std::string big = png;
    // The file keeps a real PNG at its front and is padded to 1048577 bytes, one more than 1 MiB.
    big.resize(1024 * 1024 + 1, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    const std::vector<Case> cases = {
        {"empty", "", 208},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0") + std::string(200, 'j'), 211},
        {"text named .png", "hello, this is not a picture at all, honest", 211},
        {"truncated png", png.substr(0, 12), 211},
        {"over 1 MiB", big, 211},
    };
    for (const auto& c : cases) {
        // value() gives 0 when the reply is an "http" entry, so the case fails with its name and
        // the reply instead of an exception.
        const Json r = Upload(p, c.bytes);
        EXPECT_EQ(r.value("responseCode", 0), c.code) << c.what << " " << r.dump();
    }
    // None of the refused uploads may leave a picture behind.
    EXPECT_EQ(As(p, "user.getDetail")["responseMsg"]["profile_pic"], "");
    // Far past the HTTP layer's limit the request is refused as a whole, with a 4xx.
    const Json huge = Upload(p, std::string(3 * 1024 * 1024, 'x'));
    // The check for the key comes first because reading a missing key from a const Json is
    // undefined.
    EXPECT_TRUE(huge.contains("http") && huge["http"] >= 400 && huge["http"] < 500) << huge.dump();
    // A wrong key or session is checked before anything is stored.
    EXPECT_EQ(Upload(p, png, "99999")["responseCode"], 211);
    EXPECT_EQ(Upload(Player{p.id, "0000"}, png)["responseCode"], 204);
    EXPECT_EQ(As(p, "user.getDetail")["responseMsg"]["profile_pic"], "");
}

TEST_F(AccountTest, FriendListFindsPlayersBySocialId) {
    std::string idA, idB;
    const Player a = Social("Ann", &idA);
    const Player b = Social("Ben", &idB);
    // This player is not in the list sent below and so must not appear in the answer.
    Guest("somebody");
    CompleteLevels(b, 1, 2);
    const Json r =
        As(a, "user.getFBFriendList", {{"fb_friend_list", idB + ",12345," + idA}})["responseMsg"];
    ASSERT_EQ(r["fb_friends"].size(), 1u) << r.dump();
    const Json f = r["fb_friends"][0];
    EXPECT_EQ(f["user_id"], b.id);
    // The reply carries the id as a number, while the fixture gave it as text.
    EXPECT_EQ(std::to_string(f["facebook_id"].get<std::int64_t>()), idB);
    EXPECT_EQ(f["user_name"], "Ben");
    EXPECT_EQ(f["current_level"], 2);
    EXPECT_EQ(f["profile_picture"], "");
    // An empty list is a valid request with an empty answer; a list with a part that is not a
    // number gives 210, and a missing one 207.
    EXPECT_EQ(As(a, "user.getFBFriendList", {{"fb_friend_list", ""}})["responseMsg"]["fb_friends"],
              Json::array());
    EXPECT_EQ(As(a, "user.getFBFriendList", {{"fb_friend_list", "1,x"}})["responseCode"], 210);
    EXPECT_EQ(As(a, "user.getFBFriendList")["responseCode"], 207);
    EXPECT_EQ(As(a, "user.setFBFriendList", {{"fb_friend_list", idB}})["responseCode"], 1);
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM social_friend_lists"), 1);
}

TEST_F(AccountTest, RandomOpponentNeedsAPlayedLevelAndNoWaitingRandomChallenge) {
    const Player me = Guest("me");
    const Player idle = Guest("idle");
    (void)idle;
    // Another player exists but has finished no level, so there is nobody to draw.
    EXPECT_EQ(As(me, "user.getRandom")["responseCode"], 253);
    const Player active = Guest("active");
    CompleteLevels(active, 1, 1);
    const Json r = As(me, "user.getRandom");
    ASSERT_EQ(r["responseCode"], 1);
    EXPECT_EQ(r["responseMsg"]["user_id"], active.id);
    EXPECT_EQ(r["responseMsg"]["current_level"], 1);
    EXPECT_EQ(r["responseMsg"]["total_coin"], 1250);
    CompleteLevels(me, 1, 1);
    // Both players have finished a level by now, and active must get me, not itself.
    EXPECT_EQ(As(active, "user.getRandom")["responseMsg"]["user_id"], me.id);

    const Json sent = As(me, "challenge.send",
                         {{"friend_user_id", std::to_string(active.id)},
                          {"coin", "100"},
                          {"challenge_time", "40"},
                          {"topic_id", "0"},
                          {"puzzle_id", "0"},
                          {"difficulty_level", "1"},
                          {"type", "2"}});
    ASSERT_EQ(sent["responseCode"], 1) << sent.dump();
    // The challenge just sent is still unanswered, and that blocks another draw until active
    // responds below.
    EXPECT_EQ(As(me, "user.getRandom")["responseCode"], 254);
    const std::string id = std::to_string(sent["responseMsg"]["challenge_id"].get<int>());
    EXPECT_EQ(
        As(active, "challenge.respond", {{"challenge_id", id}, {"type", "2"}})["responseCode"], 1);
    EXPECT_EQ(As(me, "user.getRandom")["responseCode"], 1);
}

TEST_F(AccountTest, LinkAccountMovesAGuestToASocialIdentity) {
    const Player guest = Guest("g");
    const std::string token = SocialToken("Gia");
    const Json r = As(guest, "user.linkAccount", {{"type", "1"}, {"account_id", token}});
    ASSERT_EQ(r["responseCode"], 1) << r.dump();
    EXPECT_EQ(r["responseMsg"]["userId"], guest.id);
    // Linking keeps the user id but issues a new access token, so later calls have to use this
    // pair; the guest's old token gives 204.
    const Player linked{guest.id, r["responseMsg"]["accessToken"]};
    EXPECT_EQ(As(linked, "user.getDetail")["responseMsg"]["userName"], "Gia");
    EXPECT_EQ(As(guest, "user.getDetail")["responseCode"], 204);
    // A linked account stays with its identity.
    EXPECT_EQ(As(linked, "user.linkAccount",
                 {{"type", "1"}, {"account_id", SocialToken("Hal")}})["responseCode"],
              211);
    const Player other = Guest("h");
    // A second token for the name Gia stands for the same identity, which already belongs to the
    // first account, so another guest cannot take it.
    EXPECT_EQ(As(other, "user.linkAccount",
                 {{"type", "1"}, {"account_id", SocialToken("Gia")}})["responseCode"],
              211);
    EXPECT_EQ(
        As(other, "user.linkAccount", {{"type", "1"}, {"account_id", "nope"}})["responseCode"],
        211);
}

TEST_F(AccountTest, CompletedLevelsPerTopicAndMode) {
    const Player p = Guest("p");
    CompleteLevels(p, 2, 2);
    // Saves level 2 in mode 1 only, without level 1, so that the two modes end up with different
    // lists: [2] here and [1, 2] in mode 0.
    ASSERT_EQ(As(p, "coin.save",
                 {{"topic_id", "2"}, {"level_id", "2"}, {"mode_id", "1"}})["responseCode"],
              1);
    const Json memory = As(p, "user.getCompletedLevel", {{"mode_id", "1"}})["responseMsg"];
    ASSERT_EQ(memory["user_level"].size(), 11u);
    EXPECT_EQ(memory["user_level"][1]["topic_id"], 2);
    EXPECT_EQ(memory["user_level"][1]["level_completed"], Json::array({2}));
    // A topic with nothing finished still has its entry, with an empty list.
    EXPECT_EQ(memory["user_level"][0]["level_completed"], Json::array());
    const Json normal = As(p, "user.getCompletedLevel", {{"mode_id", "0"}})["responseMsg"];
    EXPECT_EQ(normal["user_level"][1]["level_completed"], Json::array({1, 2}));
    EXPECT_EQ(As(p, "user.getCompletedLevel", {{"mode_id", "2"}})["responseCode"], 211);
}

}  // namespace
}  // namespace quorvelle::server::test
