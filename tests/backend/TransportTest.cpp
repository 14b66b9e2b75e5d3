// The transport's failure table, end to end against the loopback server: what the caller's
// callbacks receive and which popups the answer leaves behind.
#include <gtest/gtest.h>

#include "backend/ConnectionManager.h"
#include "backend/InternetConnection.h"
#include "backend/RESTApiConnector.h"
#include "backend/RestApiMethods.h"
#include "backend/ServerConstants.h"
#include "tests/backend/BackendFixture.h"
#include "ui/LoadingPanel.h"

namespace qvtest {
namespace {

using namespace com::Quorvelle::RESTApi;

// Runs typed and raw backend calls and checks the callbacks, popups and logs they leave. Most
// tests script the server's answer, make a call, wait in Settle and then look at the recorded
// results. Each call also starts a connectivity probe, whose failure reaches the same failure
// callback as 13, apart from the request's own result. The recorded lists grow across calls, so a
// test that makes several clears them in between. One test replaces the HTTP client with a
// recorder to see the time-outs asked for.
class TransportTest : public BackendFixture {
  protected:
    // A typed call with the loading panel up, settled.
    void CallTyped() {
        // Raised before the call so that a test can tell whether the transport hid it or left it
        // to the caller.
        ShowLoadingPanel();
        RestApiMethods::getInstance().GetUserDetail(RecordFailure(),
                                                    [this](const UserGetDetailResponse& r) {
                                                        detail = r;
                                                        successes.push_back("record");
                                                    });
        // A failed ASSERT here leaves only this helper; the test that called it carries on with
        // its own checks.
        ASSERT_TRUE(Settle());
    }
    void CallRaw() {
        ShowLoadingPanel();
        RestApiMethods::getInstance().AdPlayed(RecordFailure(), RecordText());
        ASSERT_TRUE(Settle());
    }
    // Holds the record of the latest success and is not reset between calls, so it means something
    // only after a success has been checked.
    UserGetDetailResponse detail;
};

// Rows of the table that end in a failure report or in the signed-out popup.
struct Row {
    const char* name;
    int status;
    const char* body;
    std::vector<int> failures;  // what the failure callback receives
    bool handleAuth;            // HandleAuth shown, no callback
    bool loadingHidden;         // the transport hid the loading panel
};

TEST_F(TransportTest, TypedAnswersReachTheCallerAsTheTableSays) {
    // The rows group by what the caller must do. A bad HTTP status or an absent payload gives 12,
    // and a server code with a payload gives that code; both leave the loading panel up. A body
    // that does not decode gives -1 and hides the panel. 204, as HTTP status or as response code,
    // shows HandleAuth, hides the panel and calls nothing back. The first row has a well-formed
    // body with code 1 and still gives 12, so the status is judged before the body.
    const std::vector<Row> rows = {
        {"HTTP 500", 500, R"({"responseCode":1,"responseMsg":{}})", {12}, false, false},
        {"HTTP 404", 404, "", {12}, false, false},
        {"HTTP 204", 204, "", {}, true, true},
        {"responseCode 204 alone", 200, R"({"responseCode":204})", {}, true, true},
        {"responseCode 204 with payload",
         200,
         R"({"responseCode":204,"responseMsg":{}})",
         {},
         true,
         true},
        {"null payload, code 1",
         200,
         R"({"responseCode":1,"responseMsg":null})",
         {12},
         false,
         false},
        {"null payload, code 250",
         200,
         R"({"responseCode":250,"responseMsg":null})",
         {12},
         false,
         false},
        {"missing payload", 200, R"({"responseCode":250,"responseInfo":"x"})", {12}, false, false},
        {"server code with payload",
         200,
         R"({"responseCode":250,"responseMsg":{}})",
         {250},
         false,
         false},
        {"unnamed server code",
         200,
         R"({"responseCode":249,"responseMsg":{}})",
         {249},
         false,
         false},
        {"undecodable body", 200, "<html>Bad gateway</html>", {-1}, false, true},
        {"empty body", 200, "", {-1}, false, true},
        {"JSON that is not an object", 200, "[1,2]", {-1}, false, true},
        {"payload member of the wrong type",
         200,
         R"({"responseCode":1,"responseMsg":{"totalCoin":"many"}})",
         {-1},
         false,
         true},
        {"payload of the wrong type",
         200,
         R"({"responseCode":250,"responseMsg":"no"})",
         {-1},
         false,
         true},
        {"responseCode of the wrong type",
         200,
         R"({"responseCode":"1","responseMsg":{}})",
         {-1},
         false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        failures.clear();
        successes.clear();
        server.AnswerApi(row.status, row.body);
        // An earlier row may have left this popup up, which would make the check below pass or
        // fail for the wrong row.
        if (Shown("HandleAuth")) t.common.screens->GetScreen("HandleAuth")->Deactivate();
        CallTyped();
        EXPECT_EQ(failures, row.failures);
        EXPECT_TRUE(successes.empty());
        EXPECT_EQ(Shown("HandleAuth"), row.handleAuth);
        // CallTyped raised the panel, so it is still shown unless the transport hid it.
        EXPECT_EQ(Shown("LoadingPanel"), !row.loadingHidden);
        // The probe keeps its default 200 answer throughout the table, so none of these failures
        // may be taken for a lost connection.
        EXPECT_FALSE(Shown("NoInternetPopUp"));
    }
}

TEST_F(TransportTest, SuccessWithoutTheFieldsOfItsRecordIsAMalformedAnswer) {
    // Taken as a success, this record's defaults would read as user 0 with no coins.
    server.AnswerApi(200, R"({"responseCode":1,"responseMsg":{},"responseInfo":"ok"})");
    CallTyped();
    // The code was 1, but userId and totalCoin are missing, so the caller gets the same 12 as for
    // an absent payload and no record.
    EXPECT_EQ(failures, std::vector<int>{12});
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(Shown("LoadingPanel"));  // as for a missing payload, the caller hides it
    // A record with what it must carry is a success, whatever else it lacks.
    failures.clear();
    server.AnswerApi(200, R"({"responseCode":1,"responseMsg":{"userId":3,"totalCoin":0}})");
    CallTyped();
    EXPECT_TRUE(failures.empty());
    // ASSERT rather than EXPECT, because the fields below mean nothing unless this call delivered
    // a record.
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(detail.userId, 3);
    EXPECT_EQ(detail.userName, "");
    EXPECT_TRUE(detail.topic.empty());
}

TEST_F(TransportTest, SuccessDecodesThePayload) {
    // The names differ in case from the record's members at the top level, in the payload and in
    // the list rows, so matching without case has to hold at every depth. Unknown members and the
    // null list must not spoil the rest.
    server.AnswerApi(200, R"({"RESPONSECODE":1,"responseInfo":"fine","extra":[1,2],
        "responseMsg":{"userid":7,"UserName":"Zoë","totalCoin":1250,"unknown":{"a":1},
        "topic":[{"topicId":1,"highestLevel":4},{"TOPICID":2,"highestlevel":0}],
        "memoryModeTopics":null,"difficultyLevel":2,"theme":1}})");
    CallTyped();
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(detail.userId, 7);
    EXPECT_EQ(detail.userName, "Zoë");
    EXPECT_EQ(detail.totalCoin, 1250);
    ASSERT_EQ(detail.topic.size(), 2u);
    // Topic ids map to enumerators by value: 1 is English2 and 2 is Medical.
    EXPECT_EQ(detail.topic[0].topicId, TopicId::English2);
    EXPECT_EQ(detail.topic[0].highestLevel, 4);
    EXPECT_EQ(detail.topic[1].topicId, TopicId::Medical);
    EXPECT_TRUE(detail.memoryModeTopics.empty());
    EXPECT_EQ(detail.difficultyLevel, DifficultyLevel::Hard);
    EXPECT_EQ(detail.theme, Theme::DeafaultTheme);
}

TEST_F(TransportTest, RawCallsHandOverWhateverArrives) {
    // A raw call takes none of the typed path's decisions: signed-out codes, server codes and text
    // that is not JSON all arrive as a success, so its caller must judge the text itself.
    const std::vector<std::pair<int, std::string>> answers = {
        {200, R"({"responseCode":204})"},  // no HandleAuth for a raw call
        {200, R"({"responseCode":250,"responseMsg":null})"},
        {200, "not json at all"},
        {204, ""},  // no status check either
    };
    for (const auto& [status, body] : answers) {
        SCOPED_TRACE(body);
        failures.clear();
        successes.clear();
        server.AnswerApi(status, body);
        CallRaw();
        EXPECT_TRUE(failures.empty());
        ASSERT_EQ(successes.size(), 1u);
        // The body arrives unchanged, and for the 204 status that means an empty text.
        EXPECT_EQ(successes[0], body);
        EXPECT_FALSE(Shown("HandleAuth"));
        // The transport leaves the panel alone on a raw success, so hiding it is the caller's
        // task.
        EXPECT_TRUE(Shown("LoadingPanel"));
    }
    server.AnswerApi(500, "{}");  // a transport failure is still a failure
    failures.clear();
    successes.clear();
    CallRaw();
    EXPECT_EQ(failures, std::vector<int>{12});
    EXPECT_TRUE(successes.empty());
}

TEST_F(TransportTest, ARequestSlowerThanTheTimeOutFails) {
    // The answer is held for 20 seconds against a limit of half a second. The test does not have
    // to sit out the delay, because the server's destructor releases held answers.
    RESTApiConnector::Get().timeoutSeconds = 0.5;
    server.SetApi([](const LoopbackServer::Seen&) {
        return LoopbackServer::Answer{200, R"({"responseCode":1,"responseMsg":{}})", 20};
    });
    CallTyped();
    EXPECT_EQ(failures, std::vector<int>{12});
    EXPECT_TRUE(successes.empty());
    EXPECT_FALSE(Shown("NoInternetPopUp"));  // the probe answered at once
}

TEST_F(TransportTest, NetworkOffReportsNoInternetAndSomethingWentWrongOnce) {
    http.SetNetworkOn(false);
    CallTyped();
    // The 12 comes from the request and the 13 from the probe. They finish independently, so a
    // sorted copy is compared and no order is promised.
    std::vector<int> sorted = failures;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{12, 13}));
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(Shown("NoInternetPopUp"));
    // With the network off the panel is hidden, unlike the other cases that report 12.
    EXPECT_FALSE(Shown("LoadingPanel"));
    EXPECT_FALSE(InternetConnection::IsAvailable());

    // The same holds for a raw call.
    failures.clear();
    CallRaw();
    sorted = failures;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{12, 13}));
    EXPECT_TRUE(successes.empty());
}

TEST_F(TransportTest, AProbeFailureAloneReportsNoInternet) {
    // The endpoint answers calls but its bare GET fails: the backend counts as unreachable.
    server.SetProbe([](const LoopbackServer::Seen&) { return LoopbackServer::Answer{503, "", 0}; });
    server.AnswerApi(200, R"({"responseCode":1,"responseMsg":{"userId":1,"totalCoin":0}})");
    CallTyped();
    // One call can therefore run both callbacks: 13 from the probe and a success from the request.
    // Callers must not assume that one rules out the other.
    EXPECT_EQ(failures, std::vector<int>{13});
    EXPECT_EQ(successes.size(), 1u);  // the request itself still succeeded
    EXPECT_TRUE(Shown("NoInternetPopUp"));
}

TEST_F(TransportTest, AnExceptionWhileBuildingSendsNothingAndCallsNoCallback) {
    // A display name that is not UTF-8 text cannot be encoded.
    RestApiMethods::getInstance().UserFacebookLogin(
        2, "bad \xff name", "fb-token", RecordFailure(),
        [this](const UserLoginResponse&) { successes.push_back("login"); });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(LogContains("CATCH"));
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(server.apiQueries().empty());
    EXPECT_EQ(server.probeCount(), 1u);  // the probe had already started

    // Offline, that probe still reports NoInternet, once.
    http.SetNetworkOn(false);
    // Cleared so that the CATCH found below must come from the second attempt.
    logs.clear();
    RestApiMethods::getInstance().UserFacebookLogin(2, "bad \xff name", "fb-token", RecordFailure(),
                                                    nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(LogContains("CATCH"));
    // There is 13 without 12: the probe failed, but no request was sent that could fail.
    EXPECT_EQ(failures, std::vector<int>{13});
}

TEST_F(TransportTest, TheNextCallAfterAFailedBuildStartsFromAClearList) {
    // Both calls are made without settling in between, so anything the failed build left in the
    // list would still be there for the second.
    RestApiMethods::getInstance().UserFacebookLogin(2, "\xc0\xaf", "t", RecordFailure(), nullptr);
    RestApiMethods::getInstance().GetUserDetail(RecordFailure(), nullptr);
    ASSERT_TRUE(Settle());
    const auto queries = server.apiQueries();
    ASSERT_EQ(queries.size(), 1u);
    // Only the second call's parameters appear, each once, with methodName last. The id and token
    // are empty because this test stores none.
    EXPECT_EQ(queries[0], "applicationKey=12345&user_id=&access_token=&methodName=user.getDetail");
}

TEST_F(TransportTest, RequestLogsMaskCredentials) {
    t.prefs.SetString("userId", "42");
    t.prefs.SetString("accessToken", "secret-token");
    RestApiMethods::getInstance().UserFacebookLogin(2, "Ann", "fb-secret", nullptr, nullptr);
    RestApiMethods::getInstance().GetUserDetail(nullptr, nullptr);
    ASSERT_TRUE(Settle());
    // The checks in the loop would also pass if nothing had been logged. This flag proves that the
    // request line was there and was masked.
    bool sawRequest = false;
    for (const std::string& line : logs) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("fb-secret"), std::string::npos) << line;
        // The application key counts as a credential too, not just the two tokens.
        EXPECT_EQ(line.find(kTestAppKey), std::string::npos) << line;
        if (line.find("methodName=user.getDetail") != std::string::npos) sawRequest = true;
    }
    EXPECT_TRUE(sawRequest);
    EXPECT_TRUE(LogContains("access_token=***"));
}

TEST_F(TransportTest, CallsInFlightAnswerInAnyOrderToTheirOwnCallbacks) {
    // The first call is answered last.
    server.SetApi([](const LoopbackServer::Seen& seen) {
        // The script tells the calls apart by the method name in the query and delays only the
        // first by 0.3 seconds, so the second can overtake it.
        const bool slow = seen.query.find("user.getDetail") != std::string::npos;
        return LoopbackServer::Answer{
            200,
            slow ? R"({"responseCode":1,"responseMsg":{"userId":1,"totalCoin":5}})"
                 : R"({"responseCode":1,"responseMsg":{"coin":250,"total_coin":99}})",
            slow ? 0.3 : 0};
    });
    std::vector<std::string> order;
    // The callbacks hold references to a local, so both calls must have finished before the test
    // returns.
    RestApiMethods::getInstance().GetUserDetail(nullptr, [&](const UserGetDetailResponse& r) {
        order.push_back("detail " + std::to_string(r.userId));
    });
    RestApiMethods::getInstance().DailyReward(nullptr, [&](const UserDailyRewardResponse& r) {
        order.push_back("daily " + std::to_string(r.total_coin));
    });
    ASSERT_TRUE(Settle());
    // Each record also carries its own call's values, 99 and 1, so the answers were not swapped
    // between the callbacks.
    EXPECT_EQ(order, (std::vector<std::string>{"daily 99", "detail 1"}));
}

// Records the time-out each request asked for and answers every request at the next poll.
class TimeoutRecorder final : public qv::HttpClient {
  public:
    void Get(const std::string& url, double timeoutSeconds, qv::HttpCallback done) override {
        asked.emplace_back(url, timeoutSeconds);
        pending.push_back(std::move(done));
    }
    void PostMultipart(const std::string& url, const std::vector<qv::MultipartPart>&,
                       double timeoutSeconds, qv::HttpCallback done) override {
        // The parts are dropped; a post is recorded and answered just like a get.
        Get(url, timeoutSeconds, std::move(done));
    }
    void Poll() override {
        // The list is moved out before any callback runs. A callback may start another request,
        // which would add to the list during the loop; this way it waits for the next poll. The
        // clear() puts the moved-from vector into a known empty state.
        auto due = std::move(pending);
        pending.clear();
        for (auto& done : due)
            done(
                qv::HttpResponse{false,
                                 false,
                                 {},
                                 200,
                                 R"({"responseCode":1,"responseMsg":{"userId":1,"totalCoin":0}})"});
    }
    size_t InFlight() const override { return pending.size(); }
    std::vector<std::pair<std::string, double>> asked;
    std::vector<qv::HttpCallback> pending;
};

TEST(TransportTimeOutTest, RequestsWaitThirtySecondsAndTheProbeTheClientsDefault) {
    // Declared before the engine so that it is destroyed after it, since the engine is given a
    // pointer to it.
    TimeoutRecorder recorder;
    TestEngine t(&recorder);
    com::Quorvelle::Server::ServerConstants::Configure("http://backend.test", "12345");
    EXPECT_EQ(RESTApiConnector::kDefaultTimeoutSeconds, 30);
    bool answered = false;
    RestApiMethods::getInstance().GetUserDetail(
        nullptr, [&](const UserGetDetailResponse&) { answered = true; });
    t.Frames(2);
    EXPECT_TRUE(answered);
    // One call makes two requests: the probe first, then the call itself.
    ASSERT_EQ(recorder.asked.size(), 2u);
    // The probe's address is the base URL ending in a bare "?", with no parameters. The configured
    // address has no trailing slash here, yet the path is joined with exactly one.
    EXPECT_EQ(recorder.asked[0].first, "http://backend.test/QUORVELLE/API/V2/rest.php?");
    EXPECT_LE(recorder.asked[0].second, 0);  // the probe sets no time-out of its own
    EXPECT_EQ(recorder.asked[1].second, 30);
}

TEST_F(TransportTest, TheProbeRecordsTheLastResultAndSingleInstancesStaySingle) {
    // Both flags start at the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool first = false;
    bool second = true;
    ConnectionManager::Get().CheckConnection([&](bool ok) { first = ok; });
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(first);
    EXPECT_TRUE(InternetConnection::IsAvailable());

    http.SetNetworkOn(false);
    ConnectionManager::Get().CheckConnection([&](bool ok) { second = ok; });
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(second);
    // IsAvailable follows the latest probe: it was true after the first and turns false after this
    // one.
    EXPECT_FALSE(InternetConnection::IsAvailable());

    // A second ConnectionManager or connector removes itself; the first stays registered.
    ConnectionManager* manager = &ConnectionManager::Get();
    RESTApiConnector* connector = &RESTApiConnector::Get();
    t.engine().persistentRoot().Add("duplicate").AddComponent<ConnectionManager>();
    t.engine().persistentRoot().Add("duplicate2").AddComponent<RESTApiConnector>();
    t.Frame();
    EXPECT_EQ(&ConnectionManager::Get(), manager);
    EXPECT_EQ(&RESTApiConnector::Get(), connector);
    // The whole object is gone from the root after one frame, not just the component added to it.
    EXPECT_EQ(t.engine().persistentRoot().Find("duplicate"), nullptr);
    EXPECT_EQ(t.engine().persistentRoot().Find("duplicate2"), nullptr);
}

}  // namespace
}  // namespace qvtest
