// The development social network and push channel, as the client's social and push layers
// use them.
#include "ServerFixture.h"

#include "server/AvatarPainter.h"
#include "server/DevSocialNetwork.h"

#include <chrono>
#include <future>
#include <vector>

namespace quorvelle::server::test {
namespace {

// Get is protected, and ReadAllFriends below is a free function that takes the fixture as an
// argument, so GetPublic opens the same call to it.
class DevNetworkTest : public ServerFixture {
  public:
    std::pair<int, Json> GetPublic(const std::string& path) { return Get(path); }

  protected:
    // Gives status 0 and a null value when the connection yields no answer. A body that is not
    // JSON, such as a picture, becomes a discarded value instead of throwing.
    std::pair<int, Json> Get(const std::string& path) {
        auto client = Client();
        auto res = client.Get(path.c_str());
        if (!res) return {0, Json()};
        return {res->status, Json::parse(res->body, nullptr, false)};
    }
    // `challenger` invites `opponent` for 100 coins: a notification, and a push, for `opponent`.
    void Invite(const Player& challenger, const Player& opponent) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on and fails later on the missing message.
        ASSERT_EQ(As(challenger, "challenge.send",
                     {{"friend_user_id", std::to_string(opponent.id)},
                      {"coin", "100"},
                      {"challenge_time", "20"},
                      {"topic_id", "0"},
                      {"puzzle_id", "0"},
                      {"type", "1"}})["responseCode"],
                  1);
    }
};

// The name decides the identity and each sign-in makes its own token: the two calls for Kiran Das
// share an id but not a token, while Meera gets another id.
TEST_F(DevNetworkTest, SignInIssuesANewTokenForTheSameIdentity) {
    const auto [s1, a] = Get("/social/signin?name=Kiran%20Das");
    const auto [s2, b] = Get("/social/signin?name=Kiran%20Das");
    const auto [s3, c] = Get("/social/signin?name=Meera");
    ASSERT_EQ(s1, 200);
    EXPECT_EQ(a["id"], b["id"]);
    EXPECT_NE(a["access_token"], b["access_token"]);
    EXPECT_NE(a["id"], c["id"]);
    EXPECT_EQ(a["name"], "Kiran Das");
    // A missing name, an empty one, one given twice, and a byte that is not valid UTF-8 are each
    // refused.
    for (const std::string bad : {"/social/signin", "/social/signin?name=",
                                  "/social/signin?name=a&name=b", "/social/signin?name=%FF"})
        EXPECT_EQ(Get(bad).first, 400) << bad;
}

TEST_F(DevNetworkTest, GraphReadsAnswerLikeTheRealOne) {
    // Both sign-ins must come before the friend list is read, because an identity outside the cast
    // shows up as a friend only once it exists. Meera's id is kept to check the list and to fetch
    // her picture.
    const std::string token = SocialToken("Kiran Das");
    std::string meraId;
    SocialToken("Meera", &meraId);
    const std::string q = "access_token=" + token;

    auto [status, me] = Get("/social/graph/me?fields=first_name&" + q);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(me["first_name"], "Kiran");
    EXPECT_TRUE(me["id"].is_string());

    // With redirect=false the answer is JSON describing the picture, with its URL inside, instead
    // of the image itself.
    auto [ps, pic] =
        Get("/social/graph/me/picture?type=square&width=256&height=256&redirect=false&" + q);
    ASSERT_EQ(ps, 200);
    EXPECT_EQ(pic["data"]["width"], 256);
    EXPECT_EQ(pic["data"]["is_silhouette"], false);
    const std::string url = pic["data"]["url"];
    ASSERT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(port_) + "/social/graph/", 0), 0u);
    auto client = Client();
    // The client is already tied to the server, so the scheme, host and port are cut off and only
    // the path from "/social/" on is requested.
    auto png = client.Get(url.substr(url.find("/social/")).c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_TRUE(LooksLikePng(png->body));

    // Identities outside the test cast: friends of each other and of Asha, Bilal and Noor.
    auto [fs, friends] = Get("/social/graph/me/friends?" + q);
    ASSERT_EQ(fs, 200);
    ASSERT_EQ(friends["data"].size(), 4u) << friends.dump();
    std::vector<std::string> names;
    for (const Json& f : friends["data"])
        names.push_back(f["name"]);
    // The order is part of the check: cast members come first, then the identity created by
    // signing in. Kiran Das is not in his own list.
    EXPECT_EQ(names, (std::vector<std::string>{"Asha", "Bilal", "Noor", "Meera"}));
    EXPECT_EQ(friends["data"][3]["id"], meraId);
    EXPECT_EQ(friends["summary"]["total_count"], 4);
    EXPECT_FALSE(friends["paging"].contains("next"));  // one page holds them all

    auto [perms, granted] = Get("/social/graph/me/permissions?" + q);
    ASSERT_EQ(perms, 200);
    EXPECT_EQ(granted["data"][0]["permission"], "public_profile");
    EXPECT_EQ(granted["data"][0]["status"], "granted");

    // No token and no redirect=false here: a picture is addressed by id alone, and the body is the
    // image.
    auto other = client.Get(
        ("/social/graph/" + meraId + "/picture?type=square&width=256&height=256").c_str());
    ASSERT_TRUE(other);
    EXPECT_TRUE(LooksLikePng(other->body));
    EXPECT_EQ(Get("/social/graph/123/picture").first, 404);
}

// Signs in as `name` and reads every page of its friends, `limit` at a time. Returns the names
// in order; checks the paging on the way.
std::vector<std::string> ReadAllFriends(DevNetworkTest& test, const std::string& token, int limit,
                                        int* pages = nullptr) {
    std::vector<std::string> names;
    std::string path = "/social/graph/me/friends?limit=" + std::to_string(limit);
    // The bound of 99 pages keeps the test from hanging if the server kept handing out a next
    // link. In that case, or after an error status, *pages keeps its old value.
    for (int page = 1; page < 100; ++page) {
        const auto [status, body] = test.GetPublic(path + "&access_token=" + token);
        EXPECT_EQ(status, 200) << body.dump();
        // EXPECT_EQ only records the failure, so the loop has to be left by hand before the body
        // is read as a page.
        if (status != 200) break;
        EXPECT_LE(body["data"].size(), static_cast<size_t>(limit));
        for (const Json& f : body["data"])
            names.push_back(f["name"]);
        // A page without a next link is the last one, and its number is the count of pages read.
        if (!body.contains("paging") || !body["paging"].contains("next")) {
            if (pages) *pages = page;
            break;
        }
        // The cursor is the id of the last friend on the page, which is where the following page
        // takes up.
        EXPECT_EQ(body["paging"]["cursors"]["after"], body["data"].back()["id"]);
        const std::string next = body["paging"]["next"];
        EXPECT_EQ(next.find("access_token"), std::string::npos) << "a token in " << next;
        // The next link carries no token, so it is shortened to a path and the token added again
        // at the top of the loop. Joining with "&" relies on the link having a query string
        // already, as the first path has its limit.
        path = next.substr(next.find("/social/"));
    }
    return names;
}

TEST_F(DevNetworkTest, EveryCastPlayerHasTwoFriendsWhoPlayAndOneWhoDoesNot) {
    using Network = DevSocialNetwork;
    for (const CastMember& member : Network::kCast) {
        // Members who do not play are refused a sign-in, so there would be no token to read their
        // friends with.
        if (!member.plays) continue;
        SCOPED_TRACE(std::string(member.name));
        const std::string token = SocialToken(std::string(member.name));
        int players = 0, others = 0;
        for (const std::string& name : ReadAllFriends(*this, token, 25)) {
            const CastMember* f = Network::CastMemberNamed(name);
            // Nobody outside the cast signs in during this test, so every friend must be found in
            // the cast. The check also guards the dereference on the next line.
            ASSERT_NE(f, nullptr) << name;
            (f->plays ? players : others) += 1;
        }
        EXPECT_GE(players, 2);
        EXPECT_GE(others, 1);
    }
    // Asha's friends exactly; Dmitri is no friend of hers.
    EXPECT_EQ(ReadAllFriends(*this, SocialToken("Asha"), 25),
              (std::vector<std::string>{"Bilal", "Chloe", "Noor"}));
    // Friendship goes both ways, in the cast and outside it.
    const std::string names[] = {"Asha", "Bilal", "Chloe", "Dmitri", "Noor", "Tomas", "Kiran"};
    // Seven names give 49 ordered pairs, each name with itself included. Kiran stands for the
    // identities outside the cast.
    for (const std::string& a : names)
        for (const std::string& b : names)
            EXPECT_EQ(Network::AreFriends(a, b), Network::AreFriends(b, a)) << a << " " << b;
    EXPECT_FALSE(Network::AreFriends("Asha", "Asha"));
}

// The refusal is a 403 with error code 10, unlike the 400 given for a malformed name.
TEST_F(DevNetworkTest, FriendsWhoDoNotPlayCannotSignIn) {
    for (const std::string name : {"Noor", "Tomas"}) {
        const auto [status, body] = Get("/social/signin?name=" + name);
        EXPECT_EQ(status, 403) << name;
        EXPECT_EQ(body["error"]["code"], 10);
    }
    EXPECT_EQ(Get("/social/signin?name=noor").first, 200);  // another identity: names are exact
}

TEST_F(DevNetworkTest, FriendListsArePagedToTheEnd) {
    // Kiran has to be outside the cast, since only such identities become friends with every other
    // guest who signs in. The cast gives three friends and the loop below nine more.
    const std::string token = SocialToken("Kiran");
    for (int i = 0; i < 9; ++i)
        SocialToken("Guest " + std::to_string(i));
    const std::vector<std::string> all = ReadAllFriends(*this, token, 100);
    ASSERT_EQ(all.size(), 12u);  // Asha, Bilal, Noor and the nine others
    int pages = 0;
    // Twelve friends at five a page come as 5, 5 and 2. The joined pages must equal the list read
    // in one go, so a friend skipped or repeated at a page boundary shows up.
    EXPECT_EQ(ReadAllFriends(*this, token, 5, &pages), all);
    EXPECT_EQ(pages, 3);
    // Four a page divides twelve evenly into 4, 4 and 4. A server that offered a next link
    // whenever a page was full would make this four pages, the last one empty.
    EXPECT_EQ(ReadAllFriends(*this, token, 4, &pages), all);
    EXPECT_EQ(pages, 3);  // the last full page has no next page
    const std::string q = "&access_token=" + token;
    EXPECT_EQ(Get("/social/graph/me/friends?limit=25" + q).second["data"].size(), 12u);
    // A cursor beyond every id is still a valid number, so it gives an empty page, unlike the
    // malformed cursors below.
    EXPECT_EQ(Get("/social/graph/me/friends?after=99999999999999999" + q).second["data"].size(),
              0u);
    // The limit runs from 1 to 100: 100 was accepted above, while 0 and 101 are refused here. A
    // cursor has to be a number and not negative.
    for (const std::string bad : {"limit=0", "limit=101", "limit=x", "after=x", "after=-1"}) {
        const auto [status, body] = Get("/social/graph/me/friends?" + bad + q);
        EXPECT_EQ(status, 400) << bad;
        EXPECT_EQ(body["error"]["code"], 100) << bad;
    }
}

TEST_F(DevNetworkTest, SomeIdentitiesHaveJpegPictures) {
    const std::string q = "&access_token=" + SocialToken("Chloe");
    auto [status, pic] =
        Get("/social/graph/me/picture?type=square&width=256&height=256&redirect=false" + q);
    ASSERT_EQ(status, 200);
    const std::string url = pic["data"]["url"];
    EXPECT_NE(url.find("format=jpeg"), std::string::npos) << url;
    auto client = Client();
    auto jpeg = client.Get(url.substr(url.find("/social/")).c_str());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->get_header_value("Content-Type"), "image/jpeg");
    ASSERT_GE(jpeg->body.size(), 3u);
    // These three bytes open every JPEG file, so the content is checked and not just the declared
    // type.
    EXPECT_EQ(jpeg->body.substr(0, 3), std::string("\xFF\xD8\xFF"));
    // Keeps the URL from "/social/" up to "format=" and puts png in place of the rest. The second
    // argument of substr is a length, hence the subtraction. The same picture must then come back
    // as a PNG.
    auto png =
        client.Get((url.substr(url.find("/social/"), url.find("format=") - url.find("/social/")) +
                    "format=png")
                       .c_str());
    ASSERT_TRUE(png);
    EXPECT_TRUE(LooksLikePng(png->body));
}

TEST_F(DevNetworkTest, BadTokenIsAnOAuthError) {
    // An unknown token, no token at all, and a token that is a single quote character all give the
    // same error, with code 190.
    for (const std::string path : {"/social/graph/me?access_token=nope", "/social/graph/me/friends",
                                   "/social/graph/me/picture?redirect=false&access_token=%27"}) {
        const auto [status, body] = Get(path);
        EXPECT_EQ(status, 400) << path;
        EXPECT_EQ(body["error"]["type"], "OAuthException");
        EXPECT_EQ(body["error"]["code"], 190);
    }
}

TEST_F(DevNetworkTest, NotificationsArePushedToARegisteredToken) {
    const auto [rs, reg] = Get("/push/register");
    ASSERT_EQ(rs, 200);
    const std::string pushToken = reg["token"];
    EXPECT_EQ(pushToken.size(), 32u);
    const Player challenger = Guest("c");
    const Player opponent = Guest("o");
    // Storing the registered token on the opponent's account is what links the push channel to
    // that player; notifications for them are then queued under it.
    ASSERT_EQ(As(opponent, "user.update", {{"android_token", pushToken}})["responseCode"], 1);

    // The clock starts before the poll. The poll may wait 20 seconds, so an answer in under 10
    // shows that the new notification woke it and not the timeout.
    const auto start = std::chrono::steady_clock::now();
    // The poll blocks until a message arrives, so it runs on a thread of its own while this one
    // sends the invitation.
    auto poll = std::async(std::launch::async,
                           [&] { return Get("/push/poll?timeout=20&token=" + pushToken); });
    // Give the poll a moment to start waiting, then create the notification.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Invite(challenger, opponent);
    const auto [ps, body] = poll.get();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(ps, 200);
    ASSERT_EQ(body["messages"].size(), 1u) << body.dump();
    const Json m = body["messages"][0];
    EXPECT_EQ(m["data"]["notification_type"], "1");
    EXPECT_EQ(m["title"], "Quorvelle");
    EXPECT_EQ(m["body"],
              "Guest " + std::to_string(challenger.id) + " invited you to the challenge");

    // Nothing queued: an empty list after the timeout; messages are delivered once.
    const auto [es, empty] = Get("/push/poll?token=" + pushToken + "&timeout=0");
    EXPECT_EQ(es, 200);
    EXPECT_EQ(empty["messages"], Json::array());
    // The challenger has no push token: nothing queued anywhere for them.
    EXPECT_EQ(Get("/push/poll?token=unknown&timeout=0").first, 400);
    // The token is known here, so the refusal can only come from the timeout not being a number.
    EXPECT_EQ(Get("/push/poll?token=" + pushToken + "&timeout=x").first, 400);
}

// A device that acknowledges (`ack`, the newest id it has) keeps its messages until it says it
// has them: an answer lost on the way comes again, and an acknowledged message never does.
TEST_F(DevNetworkTest, AcknowledgedPollsKeepMessagesUntilTheDeviceHasThem) {
    const std::string pushToken = Get("/push/register").second["token"];
    const Player challenger = Guest("ack-c");
    const Player opponent = Guest("ack-o");
    ASSERT_EQ(As(opponent, "user.update", {{"android_token", pushToken}})["responseCode"], 1);
    const auto invite = [&] { Invite(challenger, opponent); };
    // Polls with a timeout of 0, so it returns at once with whatever is queued, and gives back the
    // message ids in the order received. An ack of "0" acknowledges nothing.
    const auto poll = [&](const std::string& ack) {
        const auto [status, body] = Get("/push/poll?timeout=0&token=" + pushToken + "&ack=" + ack);
        EXPECT_EQ(status, 200) << body.dump();
        std::vector<std::int64_t> ids;
        for (const Json& m : body["messages"]) {
            EXPECT_EQ(m["data"]["notification_type"], "1");
            ids.push_back(m["id"].get<std::int64_t>());
        }
        return ids;
    };
    invite();
    const std::vector<std::int64_t> first = poll("0");
    ASSERT_EQ(first.size(), 1u);
    // Reading does not remove a message when an ack is sent: the same id has to come back until a
    // later poll names it.
    EXPECT_EQ(poll("0"), first) << "the answer was lost: the same message again";
    invite();
    // One request does two things: it drops everything up to the first id, then returns what is
    // left, which is the second invitation alone.
    const std::vector<std::int64_t> second = poll(std::to_string(first[0]));
    ASSERT_EQ(second.size(), 1u) << "only the new message once the first is acknowledged";
    EXPECT_GT(second[0], first[0]);
    EXPECT_TRUE(poll(std::to_string(second[0])).empty());
    // Acknowledging removes messages for good, so going back to an ack of 0 does not bring them
    // back.
    EXPECT_TRUE(poll("0").empty()) << "an acknowledged message never comes back";
    // Every message is gone now; the next one must still have a newer id than the device's
    // acknowledgement, or the device would drop it as one it had.
    invite();
    const std::vector<std::int64_t> third = poll(std::to_string(second[0]));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_GT(third[0], second[0]);

    // Only a whole number from 0 up is accepted. An empty ack is an error too, not the same as
    // leaving ack out, which would switch to delivery without acknowledgement.
    for (const char* bad : {"x", "-1", "1.5", ""})
        EXPECT_EQ(Get("/push/poll?timeout=0&token=" + pushToken + "&ack=" + bad).first, 400) << bad;
    EXPECT_EQ(Get("/push/poll?timeout=0&token=" + pushToken + "&ack=1&ack=2").first, 400);
}

// An unknown token is answered with 400, so 200 after the restart shows that the registration was
// kept in stored data and not only in memory.
TEST_F(DevNetworkTest, RegistrationsSurviveARestart) {
    const std::string token = Get("/push/register").second["token"];
    StopServer();
    StartServer(BaseOptions());
    EXPECT_EQ(Get("/push/poll?timeout=0&token=" + token).first, 200);
}

TEST_F(DevNetworkTest, StopEndsAWaitingPollAtOnce) {
    const std::string token = Get("/push/register").second["token"];
    auto poll =
        std::async(std::launch::async, [&] { return Get("/push/poll?timeout=30&token=" + token); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The clock starts after the pause, so only the stop is timed. The poll could have waited 30
    // seconds, so a stop that waited for it would miss the bound of 10.
    const auto start = std::chrono::steady_clock::now();
    StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Collected after the server has stopped: the poll thread must have received a full answer,
    // not a dropped connection, which Get would report as status 0.
    const auto [status, body] = poll.get();
    EXPECT_EQ(status, 200);  // the in-flight poll finished with an answer
    EXPECT_EQ(body["messages"], Json::array());
}

}  // namespace
}  // namespace quorvelle::server::test
