// Push messages on the game's side (PushNotificationController): the view a message opens in each
// scene, subscribing once, the token kept and handed to the backend, and a tray tap that started
// the game waiting for the session.
#include <gtest/gtest.h>

#include "challenges/PushNotificationController.h"
#include "tests/challenges/ChallengeFixture.h"

namespace qvtest {
namespace {

// Feeds made-up messages and tokens into a fake push service and follows them to a view or to the
// backend. ViewFor chooses the view from the message's type, its tray flag and the scene; the
// table checks that choice alone, and the fixture's tests check what then opens. A view asked for
// before there is a session is held as pending and opens once Home has one. A token is stored
// first, sent with or after the login, and offered again at intervals until the backend takes it.
qv::PushMessage Message(std::map<std::string, std::string> data, bool fromTray) {
    qv::PushMessage m;
    m.data = std::move(data);
    m.notificationOpened = fromTray;
    return m;
}

// A tray message leads to the inbox, even from the splash, while one that arrives during play
// leads to the banner, except on the splash. Either way the type must be a whole number that has
// something to show. "1a" is not read as 1, and a number of twenty digits is turned down rather
// than overflowing.
TEST(PushNotificationViewTest, EachMessageOpensItsViewOnlyWhereItMay) {
    const std::map<std::string, std::string> invitation{{"notification_type", "1"}};
    struct Case {
        const char* what;
        std::map<std::string, std::string> data;
        bool fromTray;
        const char* scene;
        const char* view;
    };
    // An empty view means that the message opens nothing.
    const Case cases[] = {
        {"an invitation on Home", invitation, false, "Home", "InGameNotification"},
        {"in the library", invitation, false, "library", "InGameNotification"},
        {"on the board", invitation, false, "InGame", "InGameNotification"},
        {"on the splash", invitation, false, "Splash", ""},
        {"from the tray on the splash", invitation, true, "Splash", "notificationPanel"},
        {"from the tray on the board",
         {{"notification_type", "5"}},
         true,
         "InGame",
         "notificationPanel"},
        {"an empty tray message", {}, true, "Home", ""},
        {"type 8 while the game runs", {{"notification_type", "8"}}, false, "Home", ""},
        {"type 8 from the tray", {{"notification_type", "8"}}, true, "Home", ""},
        {"no type", {{"challenge_id", "5"}}, false, "Home", ""},
        {"a type that is no number", {{"notification_type", "1a"}}, false, "Home", ""},
        {"an empty type", {{"notification_type", ""}}, true, "Home", ""},
        {"a type beyond any integer",
         {{"notification_type", "99999999999999999999"}},
         false,
         "Home",
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PushNotificationController::ViewFor(Message(c.data, c.fromTray), c.scene), c.view)
            << c.what;
}

class PushNotificationTest : public ChallengeFixture {
  protected:
    // The dependency check waits three seconds after the start.
    void PassTheDependencyCheck() {
        // The extra tenth carries the clock past the delay, so the check has surely started.
        t.Seconds(PushNotificationController::kDelay + 0.1);
        Settle();
    }
    void Push(std::map<std::string, std::string> data, bool fromTray = false) {
        push.InjectMessage(Message(std::move(data), fromTray));
        Settle();
    }
    // Reads the tokens out of the recorded requests in the order they were sent. Repeats are kept,
    // which lets the tests catch a token sent twice.
    std::vector<std::string> TokensSent() const {
        std::vector<std::string> tokens;
        for (const std::string& url : api.Calls("user.update"))
            tokens.push_back(FakeApi::Param(url, "android_token"));
        return tokens;
    }
};

TEST_F(PushNotificationTest, HandlersAreSubscribedOnceSoAMessageOpensItsViewOnce) {
    SetInbox({{1, 1, 50}});
    OpenHome(1000);
    PassTheDependencyCheck();
    EXPECT_EQ(push.dependencyChecks(), 1);
    EXPECT_EQ(push.tokenSubscriptions(), 1);
    EXPECT_EQ(push.messageSubscriptions(), 1);
    // Opening the view reads the inbox once, so the number of reads tells how often it opened. Two
    // subscriptions would make it two.
    const size_t fetched = Calls("notification.get").size();
    Push({{"notification_type", "1"}});
    EXPECT_TRUE(IsActive("InGameNotification/backGroundImage"));
    EXPECT_EQ(Text("InGameNotification/headerField"), "Bilal invited you to the challenge");
    EXPECT_EQ(Calls("notification.get").size(), fetched + 1) << "the view opened twice";
}

TEST_F(PushNotificationTest, AnUnavailableServiceIsFixedWithoutSubscribingAgain) {
    // Set before the start, because the dependency check runs once and would otherwise find the
    // service available.
    push.status = qv::PushDependencyStatus::UnavailableUpdateRequired;
    OpenHome(1000);
    PassTheDependencyCheck();
    PushNotificationController* controller = PushNotificationController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->dependencyStatus, qv::PushDependencyStatus::UnavailableUpdateRequired);
    EXPECT_EQ(push.fixes(), 1);
    // The repair ends only when the test says so, which allows the status to be checked both
    // before and after it.
    push.FinishFixes();
    EXPECT_EQ(controller->dependencyStatus, qv::PushDependencyStatus::Available);
    // A second subscription after the repair would deliver each message twice.
    EXPECT_EQ(push.messageSubscriptions(), 1);
    EXPECT_EQ(push.tokenSubscriptions(), 1);
}

TEST_F(PushNotificationTest, MessagesThatOpenNothingLeaveTheScreenAsItWas) {
    SetInbox({{1, 1, 50}});
    OpenHome(1000);
    // Taken after Home has settled, so that only reads caused by the messages count.
    const size_t fetched = Calls("notification.get").size();
    Push({{"notification_type", "8"}});
    Push({{"notification_type", "x"}});
    Push({}, /*fromTray=*/true);
    EXPECT_FALSE(IsActive("InGameNotification/backGroundImage"));
    EXPECT_FALSE(IsActive("notificationPanel"));
    // Nothing may be read either; a view that opened and closed again would show up here.
    EXPECT_EQ(Calls("notification.get").size(), fetched);
    // A tray message that carries a type opens the inbox.
    Push({{"notification_type", "1"}}, /*fromTray=*/true);
    EXPECT_TRUE(IsActive("notificationPanel"));
    EXPECT_EQ(Calls("notification.get").size(), fetched + 1);
}

// A tap in the tray that starts the game arrives before any session exists: the inbox's read
// would be refused and log the player out. It waits until Home has the session, then opens.
TEST_F(PushNotificationTest, ATrayTapOnAColdStartOpensTheInboxOnceHomeHasASession) {
    SetInbox({{1, 1, 50}});
    AnswerGuest(1000);
    LoadHome();
    // Long enough for the login panel to appear; nobody is signed in yet.
    t.Seconds(2);
    ASSERT_TRUE(IsActive("LoginPanel"));
    Push({{"notification_type", "1"}}, /*fromTray=*/true);
    ASSERT_NE(PushNotificationController::Instance(), nullptr);
    // The view is remembered by name while nothing is shown or read.
    EXPECT_EQ(PushNotificationController::Instance()->pendingView(), "notificationPanel");
    EXPECT_FALSE(IsActive("notificationPanel"));
    EXPECT_TRUE(Calls("notification.get").empty()) << "read before there was a session";
    // The wait is for the session and not for a time, so five more seconds must change nothing.
    t.Seconds(5);
    EXPECT_TRUE(Calls("notification.get").empty());

    Tap("LoginPanel/OnClick:1");
    Settle();
    ASSERT_TRUE(IsActive("HomePanel"));
    // The pending view opens after Home is up and then makes a request of its own, which needs a
    // second round to be answered.
    Settle();
    EXPECT_TRUE(IsActive("notificationPanel"));
    EXPECT_EQ(Text("notificationPanel/headerField"), "Bilal invited you to the challenge");
    ASSERT_FALSE(Calls("notification.get").empty());
    // Checks each read and not just the last, since a single one without the token would have
    // logged the player out.
    for (const std::string& url : Calls("notification.get"))
        EXPECT_EQ(FakeApi::Param(url, "access_token"), "tok7") << "read without the session";
    EXPECT_EQ(Prefs::Get(PrefKeys::accessToken), "tok7") << "still signed in";
    EXPECT_EQ(PushNotificationController::Instance()->pendingView(), "");
}

// The same wait holds for the banner: a message that arrives on the login screen is kept, not
// lost.
TEST_F(PushNotificationTest, ABannerAskedForOnTheLoginScreenWaitsForTheSession) {
    SetInbox({{1, 1, 50}});
    AnswerGuest(1000);
    LoadHome();
    t.Seconds(2);
    Push({{"notification_type", "1"}});
    EXPECT_FALSE(IsActive("InGameNotification/backGroundImage"));
    EXPECT_TRUE(Calls("notification.get").empty());
    Tap("LoginPanel/OnClick:1");
    Settle();
    Settle();
    EXPECT_TRUE(IsActive("InGameNotification/backGroundImage"));
}

TEST_F(PushNotificationTest, TheTokenIsKeptAndGoesWithTheLoginOrAfterIt) {
    // Before the login: kept, and the login sends it.
    push.InjectToken("aaaa1111");
    EXPECT_EQ(Prefs::Get(PrefKeys::FCMToken), "aaaa1111");
    AnswerGuest(1000);
    LoadHome();
    t.Seconds(2);
    // Without a session the token is only stored.
    EXPECT_TRUE(TokensSent().empty());
    Tap("LoginPanel/OnClick:1");
    Settle();
    ASSERT_TRUE(IsActive("HomePanel"));
    Settle();
    // The login and the later check for an unsent token must not both send it.
    EXPECT_EQ(TokensSent(), std::vector<std::string>{"aaaa1111"});

    // After the login: a new token goes to the backend at once, the same one never twice.
    push.InjectToken("bbbb2222");
    Settle();
    EXPECT_EQ(Prefs::Get(PrefKeys::FCMToken), "bbbb2222");
    // The same token again, which must not cause a request.
    push.InjectToken("bbbb2222");
    Settle();
    t.Seconds(2);
    EXPECT_EQ(TokensSent(), (std::vector<std::string>{"aaaa1111", "bbbb2222"}));
}

// A token counts as delivered only when the backend takes it. Being offline and being refused both
// leave it waiting for the next interval, and success ends the retries.
TEST_F(PushNotificationTest, ATokenThatDidNotGetThroughIsOfferedAgainLaterNotEveryFrame) {
    OpenHome(1000);
    api.online = false;
    const size_t requests = api.urls.size();
    push.InjectToken("cccc3333");
    t.Seconds(10);
    Settle();
    // Ten seconds are hundreds of frames, so a retry on each frame would go far beyond two
    // requests.
    EXPECT_LE(api.urls.size(), requests + 2) << "asked again and again while offline";
    api.online = true;
    api.Answer("user.update", FakeApi::Fail(211));  // then refused once
    t.Seconds(PushNotificationController::kTokenRetrySeconds);
    Settle();
    ASSERT_FALSE(TokensSent().empty());
    EXPECT_EQ(TokensSent().back(), "cccc3333");
    // The refused attempt is counted too, so the next one has to raise the number by exactly one.
    const size_t refused = TokensSent().size();
    api.Answer("user.update", FakeApi::Ok("{}"));
    t.Seconds(PushNotificationController::kTokenRetrySeconds);
    Settle();
    EXPECT_EQ(TokensSent().size(), refused + 1);
    // Two whole intervals, enough for another attempt to show if the token were still waiting.
    t.Seconds(PushNotificationController::kTokenRetrySeconds * 2);
    Settle();
    EXPECT_EQ(TokensSent().size(), refused + 1) << "taken: never sent again";
}

}  // namespace
}  // namespace qvtest
