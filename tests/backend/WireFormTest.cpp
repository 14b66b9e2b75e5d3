// The wire form of every backend call: path, parameter order, names and values as the server
// receives them.
#include <gtest/gtest.h>

#include <functional>

#include "backend/RestApiMethods.h"
#include "backend/ServerConstants.h"
#include "tests/backend/BackendFixture.h"

namespace qvtest {
namespace {

using namespace com::Quorvelle::RESTApi;

// Checks what the backend calls look like when they reach a loopback server, and how upload and
// redeem answers come back. QueryOf makes one call on the shared RestApiMethods instance, lets it
// settle and returns the query received, which tests compare as whole text, so a changed name,
// order or encoding fails. Credentials come from the userId and accessToken preferences, so tests
// that expect them set those first. Probes have an empty query and are looked at through
// requests(), not apiQueries().
class WireFormTest : public BackendFixture {
  protected:
    // The query the server received for `call`.
    std::string QueryOf(const std::function<void(RestApiMethods&)>& call) {
        // The server's list keeps growing through a test, so the new query is found by comparing
        // counts taken before and after the call.
        const size_t before = server.apiQueries().size();
        call(RestApiMethods::getInstance());
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this one
        // returns text.
        EXPECT_TRUE(Settle());
        const auto queries = server.apiQueries();
        // No query, or more than one, comes back as text such as "(0 requests)". It matches no
        // expected query, so the comparison fails and its message shows the count.
        if (queries.size() != before + 1)
            return "(" + std::to_string(queries.size() - before) + " requests)";
        return queries.back();
    }
};

// Matches the credentials stored at the start of the table test. The token tok/en+1 is sent as
// tok%2Fen%2B1; a bare plus could be read as a space in a query.
constexpr const char* kAuth = "applicationKey=12345&user_id=42&access_token=tok%2Fen%2B1";
// The prefix of calls that send no credentials: the two logins and config.get.
constexpr const char* kPre = "applicationKey=12345";

TEST_F(WireFormTest, EveryMethodSendsItsParametersInWireOrder) {
    // Must agree with kAuth, where these two values appear already encoded.
    t.prefs.SetString("userId", "42");
    t.prefs.SetString("accessToken", "tok/en+1");
    struct Case {
        const char* name;
        // The table passes null for both handlers in each call, so it also shows that a request
        // goes out when nobody listens.
        std::function<void(RestApiMethods&)> call;
        std::string expected;
    };
    const std::string auth = kAuth;
    const std::string pre = kPre;
    // Values are percent-encoded as UTF-8: ë becomes %C3%AB and a space %20, not a plus. Numbers
    // carry no padding, so 40.0 is sent as 40 while -12.5 keeps its fraction. Argument order can
    // differ from wire order: UserCoinSave(6, 1, 4, 250) takes mode 1 before level 4, but
    // level_id=4 goes out before mode_id=1.
    const std::vector<Case> cases = {
        {"user.login guest", [](auto& m) { m.GetUserLogin(1, "device-01", nullptr, nullptr); },
         pre + "&type=1&device_token=device-01&methodName=user.login"},
        {"user.login social",
         [](auto& m) { m.UserFacebookLogin(2, "Zoë & Ann", "EAAB=x", nullptr, nullptr); },
         pre + "&type=2&name=Zo%C3%AB%20%26%20Ann&facebook_access_token=EAAB%3Dx"
               "&methodName=user.login"},
        {"user.getDetail", [](auto& m) { m.GetUserDetail(nullptr, nullptr); },
         auth + "&methodName=user.getDetail"},
        {"user.getDetail of a friend", [](auto& m) { m.GetFriendDetail("17", nullptr, nullptr); },
         auth + "&other_user_id=17&methodName=user.getDetail"},
        {"user.update push token", [](auto& m) { m.UpdatePushToken("push:tok", nullptr, nullptr); },
         auth + "&android_token=push%3Atok&methodName=user.update"},
        {"user.getFBFriendList three",
         [](auto& m) {
             // The ids are joined with commas and then encoded as one value, giving
             // 100%2C200%2C300. One id has no comma, and an empty list still sends the key with
             // nothing after the equals sign.
             m.GetUserFriendList({"100", "200", "300"}, nullptr, nullptr);
         },
         auth + "&fb_friend_list=100%2C200%2C300&methodName=user.getFBFriendList"},
        {"user.getFBFriendList one",
         [](auto& m) { m.GetUserFriendList({"100"}, nullptr, nullptr); },
         auth + "&fb_friend_list=100&methodName=user.getFBFriendList"},
        {"user.getFBFriendList none", [](auto& m) { m.GetUserFriendList({}, nullptr, nullptr); },
         auth + "&fb_friend_list=&methodName=user.getFBFriendList"},
        {"user.getRandom", [](auto& m) { m.GetRandomPlayer(nullptr, nullptr); },
         auth + "&methodName=user.getRandom"},
        {"user.getCompletedLevel", [](auto& m) { m.GetCompletedLevels(1, nullptr, nullptr); },
         auth + "&mode_id=1&methodName=user.getCompletedLevel"},
        {"user.setFBFriendList",
         [](auto& m) {
             // Joined in the same way as the lookup above, so 5 and 6 become 5%2C6; only
             // methodName tells the two calls apart.
             m.SetUserFriendList({"5", "6"}, nullptr, nullptr);
         },
         auth + "&fb_friend_list=5%2C6&methodName=user.setFBFriendList"},
        {"user.linkAccount", [](auto& m) { m.LinkUserAccount(1, "fbtok", nullptr, nullptr); },
         auth + "&type=1&account_id=fbtok&methodName=user.linkAccount"},
        {"challenge.send",
         [](auto& m) { m.UserSendChallenge("77", 500, 83.25, 3, 12, 1, 2, nullptr, nullptr); },
         auth + "&friend_user_id=77&coin=500&challenge_time=83.25&topic_id=3&puzzle_id=12"
                "&difficulty_level=1&type=2&methodName=challenge.send"},
        {"challenge.respond", [](auto& m) { m.UserChallengeRespond(9, 2, nullptr, nullptr); },
         auth + "&challenge_id=9&type=2&methodName=challenge.respond"},
        {"challenge.update behind",
         [](auto& m) { m.UserChallengeUpdate(9, -12.5, nullptr, nullptr); },
         auth + "&challenge_id=9&game_time=-12.5&methodName=challenge.update"},
        {"challenge.update abandoned",
         [](auto& m) { m.UserChallengeUpdate(9, -1, nullptr, nullptr); },
         auth + "&challenge_id=9&game_time=-1&methodName=challenge.update"},
        {"challenge.update whole",
         [](auto& m) { m.UserChallengeUpdate(9, 40.0, nullptr, nullptr); },
         auth + "&challenge_id=9&game_time=40&methodName=challenge.update"},
        {"challenge.result", [](auto& m) { m.UserChallengeResult(9, nullptr, nullptr); },
         auth + "&challenge_id=9&methodName=challenge.result"},
        {"notification.get", [](auto& m) { m.GetNotification(0, nullptr, nullptr); },
         auth + "&last_notification_id=0&methodName=notification.get"},
        {"coin.save: level before mode",
         [](auto& m) { m.UserCoinSave(6, 1, 4, 250, nullptr, nullptr); },
         auth + "&topic_id=6&level_id=4&mode_id=1&coin=250&methodName=coin.save"},
        {"coin.update", [](auto& m) { m.UserCoinUpdate(1, -1000, nullptr, nullptr); },
         auth + "&type=1&coin=-1000&methodName=coin.update"},
        {"coin.update: a coin pack's receipt after the amount",
         [](auto& m) { m.UserCoinUpdate(1, 500, "qv1.ab-_.c", nullptr, nullptr); },
         auth + "&type=1&coin=500&receipt=qv1.ab-_.c&methodName=coin.update"},
        {"dailyReward.get", [](auto& m) { m.DailyReward(nullptr, nullptr); },
         auth + "&methodName=dailyReward.get"},
        {"wallet.getStatus", [](auto& m) { m.TransferStatus(0, nullptr, nullptr); },
         auth + "&transaction_id=0&methodName=wallet.getStatus"},
        {"wallet.addMoney", [](auto& m) { m.ReedemCoins("a@b.c", "+91 98", 1, nullptr, nullptr); },
         auth + "&emailId=a%40b.c&mobile_number=%2B91%2098&type=1&methodName=wallet.addMoney"},
        {"ad.played", [](auto& m) { m.AdPlayed(nullptr, nullptr); },
         auth + "&methodName=ad.played"},
        {"customAd.get", [](auto& m) { m.GetCustomAd(nullptr, nullptr); },
         auth + "&methodName=customAd.get"},
        {"customAdd.update: methodName first",
         [](auto& m) { m.UpdateCustomAd(3, 2, nullptr, nullptr); },
         auth + "&methodName=customAdd.update&customAdId=3&type=2&count=1"},
        {"config.get", [](auto& m) { m.GetGameConfig(nullptr, nullptr); },
         pre + "&methodName=config.get"},
        {"ad.getStatus", [](auto& m) { m.WatchAdsStatus(nullptr, nullptr); },
         auth + "&methodName=ad.getStatus"},
        {"region.getMasterList: methodName first",
         [](auto& m) { m.GetMasterList("New Delhi", nullptr, nullptr); },
         auth + "&methodName=region.getMasterList&region_name=New%20Delhi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryOf(c.call), c.expected);
    }
    // Every call is a GET of the one endpoint.
    for (const LoopbackServer::Seen& seen : server.requests()) {
        EXPECT_EQ(seen.method, "GET");
        // rfind with position 0 tests for a prefix, leaving the differing query after the question
        // mark out of the comparison.
        EXPECT_EQ(seen.target.rfind("/QUORVELLE/API/V2/rest.php?", 0), 0u) << seen.target;
    }
}

TEST_F(WireFormTest, BeforeALoginTheCredentialsAreSentEmpty) {
    // The two keys keep their places with empty values; they are not dropped.
    EXPECT_EQ(QueryOf([](auto& m) { m.GetUserDetail(nullptr, nullptr); }),
              "applicationKey=12345&user_id=&access_token=&methodName=user.getDetail");
    // Credentials are read when a call is built: a login in between is used at once.
    t.prefs.SetString("userId", "8");
    t.prefs.SetString("accessToken", "abc");
    EXPECT_EQ(QueryOf([](auto& m) { m.GetUserDetail(nullptr, nullptr); }),
              "applicationKey=12345&user_id=8&access_token=abc&methodName=user.getDetail");
}

TEST_F(WireFormTest, TheProbeIsABareGetOfTheEndpoint) {
    // The returned query is not needed here. The call is made only to set off the probe that goes
    // with it.
    QueryOf([](auto& m) { m.GetUserDetail(nullptr, nullptr); });
    size_t probes = 0;
    // An empty query tells the probe from the real call, which always names a method.
    for (const LoopbackServer::Seen& seen : server.requests())
        if (seen.query.empty()) {
            ++probes;
            // The question mark stays on the end even with no parameters behind it.
            EXPECT_EQ(seen.target, "/QUORVELLE/API/V2/rest.php?");
        }
    // One call brings exactly one probe.
    EXPECT_EQ(probes, 1u);
}

TEST_F(WireFormTest, TheProfilePictureIsAMultipartPostOfTheBareEndpoint) {
    t.prefs.SetString("userId", "42");
    t.prefs.SetString("accessToken", "tok");
    // The length is given because the bytes contain zeros. Without it the text would end after the
    // first 8 of its 16 bytes, and the test could not show that binary data arrives whole.
    const std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    bool done = false;
    // The callback writes to a local by reference, so the upload has to settle before done is read
    // or the test returns.
    RestApiMethods::getInstance().UploadProfilePicture(
        "Ann Lee", "fb-token", png, [&](const qv::HttpResponse&) { done = true; });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(done);
    EXPECT_TRUE(LogContains("upload done :"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);  // no probe beside an upload
    // Refers into the local copy of the request list, which must stay alive while post is used.
    const LoopbackServer::Seen& post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/QUORVELLE/API/V2/rest.php?");
    // Only the start is compared, because a multipart content type goes on with a boundary.
    EXPECT_EQ(post.contentType.rfind("multipart/form-data", 0), 0u);

    // The parts in order, each with its value.
    using Part = LoopbackServer::Part;
    // The picture sits between the text fields and methodName comes last. The method is
    // user.update, the same one the push token call uses, here with form parts in place of a
    // query.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"applicationKey", "12345"},
        {"user_id", "42"},
        {"access_token", "tok"},
        {"user_name", "Ann Lee"},
        {"facebook_access_token", "fb-token"},
        {"profile_picture", png},
        {"methodName", "user.update"}};
    // ASSERT, since the loop below indexes post.parts by the expected count and would read past
    // the end if parts were lacking.
    ASSERT_EQ(post.parts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const Part& part = post.parts[i];
        EXPECT_EQ(part.name, expected[i].first);
        EXPECT_EQ(part.content, expected[i].second);
        // Only the picture is sent as a file, with a name and an image type. The text parts must
        // have neither.
        EXPECT_EQ(part.filename, part.name == "profile_picture" ? "profile.png" : "");
        EXPECT_EQ(part.contentType, part.name == "profile_picture" ? "image/png" : "");
    }
}

TEST_F(WireFormTest, AFailedUploadIsLogged) {
    server.AnswerApi(500, "");
    // No callback is passed, so the log is the only trace of the failure.
    RestApiMethods::getInstance().UploadProfilePicture("Ann", "t", "png");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(LogContains("Error during upload: "));
}

TEST_F(WireFormTest, RedeemingDecodesThePayloadInASecondStep) {
    // The payload has a TransactionMsg of its own, but the result must take that field from
    // responseInfo outside it. The two texts differ so that a mix-up shows.
    server.AnswerApi(200, R"({"responseCode":1,"responseInfo":"10 rs will be credited",
        "responseMsg":{"Type":1,"Order_id":"A-9","status":"ACCEPTED","Transaction_id":31,
                       "Total_coin":4200,"TransactionMsg":"ignored"}})");
    std::vector<PaytmWalletTransferResponse> got;
    // RecordFailure collects codes in failures while the lambda collects transfers, so each
    // outcome can be checked for the absence of the other.
    RestApiMethods::getInstance().ReedemCoins(
        "a@b.c", "9876543210", 1, RecordFailure(),
        [&](const PaytmWalletTransferResponse& r) { got.push_back(r); });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Type, 1);
    EXPECT_EQ(got[0].Order_id, "A-9");
    // The payload spells this key in lower case, unlike the field it fills.
    EXPECT_EQ(got[0].Status, "ACCEPTED");
    EXPECT_EQ(got[0].Transaction_id, 31);
    EXPECT_EQ(got[0].Total_coin, 4200);
    EXPECT_EQ(got[0].TransactionMsg, "10 rs will be credited");

    // A refused transfer is a failure with the server's code, never a transfer, even when the
    // answer carries a payload.
    for (int code : {250, 251, 252, 211}) {
        SCOPED_TRACE(code);
        // Both lists are emptied on each pass, so the checks below count only this answer's
        // outcome.
        failures.clear();
        got.clear();
        // The payload is left in on purpose: with code 250 and a Transaction_id of 31, the code
        // must win and the payload must not be delivered.
        server.AnswerApi(200, R"({"responseCode":)" + std::to_string(code) +
                                  R"(,"responseInfo":"no","responseMsg":{"Transaction_id":31}})");
        RestApiMethods::getInstance().ReedemCoins(
            "a@b.c", "9876543210", 1, RecordFailure(),
            [&](const PaytmWalletTransferResponse& r) { got.push_back(r); });
        ASSERT_TRUE(Settle());
        // Exactly one failure, holding the server's own code.
        EXPECT_EQ(failures, std::vector<int>{code});
        EXPECT_TRUE(got.empty());
    }

    // An answer it cannot read is a failure of -1, not a crash or a success.
    for (const char* body : {"garbage", R"({"responseCode":1})", R"({"responseMsg":[1]})",
                             R"({"responseMsg":{"Type":"one"}})"}) {
        SCOPED_TRACE(body);
        failures.clear();
        got.clear();
        server.AnswerApi(200, body);
        RestApiMethods::getInstance().ReedemCoins(
            "a@b.c", "1", 1, RecordFailure(),
            [&](const PaytmWalletTransferResponse& r) { got.push_back(r); });
        ASSERT_TRUE(Settle());
        // One report of -1, a value apart from the positive codes used for refusals, so a caller
        // can tell an unreadable answer from a refused transfer.
        EXPECT_EQ(failures, std::vector<int>{-1});
        EXPECT_TRUE(got.empty());
    }
}

}  // namespace
}  // namespace qvtest
