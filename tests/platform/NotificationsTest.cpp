// The outside services behind push messages and reminders: the development push channel's client
// (DevPushMessaging) over a scripted HTTP client, the desktop's reminder scheduler on a fake wall
// clock, the systemd timers' command lines, and the texts sent to the notification service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/DevPushMessaging.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ReminderScheduler.h"
#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/desktop/SystemdReminderTimers.h"
#include "platform/headless/RecordingNotifications.h"

namespace {

// ------------------------------------------------------------------------- a scripted client

// Answers each GET with the next scripted answer for its path (in order); a request without one
// waits until a test answers it.
class ScriptedHttp final : public qv::HttpClient {
  public:
    // A request that has been sent but not answered. Holding its callback lets the test choose
    // when the answer comes and what happens before it.
    struct Request {
        std::string url;
        qv::HttpCallback done;
    };
    // Keeps each GET ever made, while waiting holds just the unanswered ones.
    std::vector<std::string> urls;
    std::deque<Request> waiting;

    void Get(const std::string& url, double, qv::HttpCallback done) override {
        urls.push_back(url);
        waiting.push_back({url, std::move(done)});
    }
    // Neither this nor Download calls its callback, so a request made through them would never
    // complete.
    void PostMultipart(const std::string&, const std::vector<qv::MultipartPart>&, double,
                       qv::HttpCallback) override {}
    void Download(const std::string&, double, size_t, qv::HttpCallback) override {}
    void Poll() override {}
    size_t InFlight() const override { return waiting.size(); }

    // Answers the oldest waiting request (which must be for `path`) with `status` and `body`.
    void Answer(const std::string& path, long status, const std::string& body) {
        ASSERT_FALSE(waiting.empty()) << "nothing asked for " << path;
        // The request leaves the queue before its callback runs, because the callback may send the
        // next request at once: answering a registration puts the first poll into this same queue.
        Request r = std::move(waiting.front());
        waiting.pop_front();
        // A failed ASSERT returns from this helper and not from the test, so on a wrong path the
        // callback is never called and the test goes on.
        ASSERT_NE(r.url.find(path), std::string::npos) << r.url;
        qv::HttpResponse response;
        response.status = status;
        response.httpError = status >= 400;
        response.body = body;
        r.done(response);
    }
    // Fails the oldest waiting request as a lost connection: the network error is set and there is
    // no status or body, unlike an Answer with a status of 400 or more, which sets httpError.
    void Drop(const std::string& path) {
        ASSERT_FALSE(waiting.empty());
        Request r = std::move(waiting.front());
        waiting.pop_front();
        ASSERT_NE(r.url.find(path), std::string::npos) << r.url;
        qv::HttpResponse response;
        response.networkError = true;
        response.error = "connection reset";
        r.done(response);
    }
};

// Builds the body of a poll answer, with numeric ids and text values in data. The braces become
// JSON objects because nlohmann::json reads a list of pairs that each start with a string as an
// object; {{7, "1"}} gives one message with id 7 and notification_type "1".
std::string Messages(const std::vector<std::pair<int, std::string>>& idAndType) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, type] : idAndType)
        list.push_back({{"id", id},
                        {"data", {{"notification_type", type}, {"challenge_id", "5"}}},
                        {"title", "Quorvelle"},
                        {"body", "Asha invited you to the challenge"}});
    return nlohmann::json{{"messages", list}}.dump();
}

class DevPushMessagingTest : public ::testing::Test {
  protected:
    DevPushMessagingTest() {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's registration file.
        dir = std::filesystem::temp_directory_path() /
              ("qv-push-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same name may have left, since a stored token would
        // make the client skip registering.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~DevPushMessagingTest() override { std::filesystem::remove_all(dir); }

    // Builds a client on the fixture's HTTP client, tray and file. Calling it again after a reset
    // plays a restart of the game: the file carries over, and so do tokens and got, which the test
    // must clear or count on from.
    std::unique_ptr<qv::DevPushMessaging> Make() {
        auto push = std::make_unique<qv::DevPushMessaging>(http, "http://server.test/", &tray,
                                                           dir / "push-registration.json");
        push->SetForegroundCheck([this] { return foreground; });
        push->SubscribeTokenReceived([this](const std::string& t) { tokens.push_back(t); });
        push->SubscribeMessageReceived([this](const qv::PushMessage& m) { got.push_back(m); });
        return push;
    }
    // Runs the push layer's frame at real time `now`.
    void At(qv::DevPushMessaging& push, double now) { push.Update(now); }

    std::filesystem::path dir;
    ScriptedHttp http;
    qv::RecordingNotificationTray tray;
    // The client asks through a callback that reads this member, so changing it affects a client
    // that is already running.
    bool foreground = true;
    std::vector<std::string> tokens;
    std::vector<qv::PushMessage> got;
};

TEST_F(DevPushMessagingTest, RegistersOnceKeepsTheTokenAndHandsEachMessageOnce) {
    auto push = Make();
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0], "http://server.test/push/register");
    http.Answer("/push/register", 200, R"({"token":"0123abcd"})");
    EXPECT_EQ(tokens, std::vector<std::string>{"0123abcd"});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "push-registration.json").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions alone to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the registration is the user's alone";

    ASSERT_EQ(http.waiting.size(), 1u);
    // The registration's answer led straight to this poll, without an Update in between. Nothing
    // has been received yet, hence ack=0.
    EXPECT_EQ(http.waiting[0].url, "http://server.test/push/poll?token=0123abcd&timeout=25&ack=0");
    http.Answer("/push/poll", 200, Messages({{7, "1"}}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data.at("notification_type"), "1");
    EXPECT_FALSE(got[0].notificationOpened);
    EXPECT_EQ(got[0].title, "Quorvelle");
    EXPECT_TRUE(tray.shown().empty()) << "in the foreground the game gets it directly";
    // The next poll acknowledges it; an answer lost on the way brings it again, and it is not
    // handed over twice.
    ASSERT_EQ(http.waiting.size(), 1u);
    EXPECT_NE(http.waiting[0].url.find("&ack=7"), std::string::npos);
    // Message 7 comes a second time together with the new 8, so got may grow by one only, and its
    // last entry must be the one of type 3.
    http.Answer("/push/poll", 200, Messages({{7, "1"}, {8, "3"}}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].data.at("notification_type"), "3");

    // A restart keeps the registration and what was acknowledged.
    push.reset();
    // The poll left in the queue belongs to the client just destroyed; it must not be answered,
    // and it would spoil the count of waiting requests below.
    http.waiting.clear();
    tokens.clear();
    push = Make();
    ASSERT_EQ(http.waiting.size(), 1u);
    // The token and ack=8 can only come from the file, as no poll was answered after message 8.
    // The first poll after a start with a stored token uses timeout=0 in place of 25, so it asks
    // for what has already gathered without waiting for more.
    EXPECT_EQ(http.waiting[0].url, "http://server.test/push/poll?token=0123abcd&timeout=0&ack=8");
    // The handlers are subscribed after the constructor has run, so the stored token is looked for
    // after an Update.
    At(*push, 0);
    EXPECT_EQ(tokens, std::vector<std::string>{"0123abcd"});
}

TEST_F(DevPushMessagingTest, MessagesForAGameInTheBackgroundOrClosedGoToTheTray) {
    auto push = Make();
    http.Answer("/push/register", 200, R"({"token":"aa"})");
    // Set before the answer arrives, because where a message goes is decided when it is received.
    foreground = false;
    http.Answer("/push/poll", 200, Messages({{1, "1"}}));
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(tray.shown().size(), 1u);
    EXPECT_EQ(tray.shown()[0].notification.title, "Quorvelle");
    EXPECT_EQ(tray.shown()[0].notification.body, "Asha invited you to the challenge");
    // The tap is what hands the message to the game, marked as opened from a notification; until
    // then got stays empty.
    ASSERT_TRUE(tray.Tap(1));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].notificationOpened);

    // What waited while the game was closed goes to the tray even in the foreground.
    foreground = true;
    push.reset();
    http.waiting.clear();
    push = Make();
    // Matching timeout=0 makes sure this is the first poll after the start. Its messages came in
    // while the game was closed, so got stays at one although foreground is true.
    http.Answer("/push/poll?token=aa&timeout=0", 200, Messages({{2, "4"}}));
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(tray.shown().size(), 2u);

    // Without a notification service it reaches the game once the game is in front.
    tray.available = false;
    // With no tray and no game in front, the message has to be kept: the Update at 1 leaves it
    // waiting and the one at 2 delivers it. Nobody tapped anything, so it does not count as
    // opened.
    foreground = false;
    http.Answer("/push/poll", 200, Messages({{3, "5"}}));
    At(*push, 1);
    EXPECT_EQ(got.size(), 1u);
    foreground = true;
    At(*push, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].data.at("notification_type"), "5");
    EXPECT_FALSE(got[1].notificationOpened);
}

TEST_F(DevPushMessagingTest, FailuresAreRetriedLaterAndAForgottenTokenIsReplaced) {
    auto push = Make();
    http.Drop("/push/register");
    EXPECT_TRUE(http.waiting.empty()) << "no retry at once";
    // The first pause is one second: nothing is sent at 0.5, and the request is there at 1.1. The
    // bad token at 1.1 then doubles the pause to two seconds, so 2.0 is too early and 3.2 is late
    // enough.
    At(*push, 0.5);
    EXPECT_TRUE(http.waiting.empty());
    At(*push, 1.1);
    http.Answer("/push/register", 200, R"({"token":"not hex!"})");  // not a token
    At(*push, 2.0);
    EXPECT_TRUE(http.waiting.empty()) << "the pause doubles";
    At(*push, 3.2);
    http.Answer("/push/register", 200, R"({"token":"bb"})");
    // A dropped poll and a malformed answer are tried again; messages that are not ones are
    // dropped and the rest is handed over.
    http.Drop("/push/poll");
    // The successful registration has reset the pause. The poll dropped at 3.2 is back within 1.1
    // s, and the malformed answer at 4.3 again costs two seconds, which 6.4 covers. A pause that
    // had kept doubling would leave nothing to answer here.
    At(*push, 4.3);
    http.Answer("/push/poll", 200, "<html>");
    At(*push, 6.4);
    // Message 1 has text where its data object should be and the bare 7 is no object, so both are
    // dropped. Message 2 is kept, and its number 8 and its true arrive as the texts "8" and
    // "true".
    http.Answer("/push/poll", 200,
                R"({"messages":[{"id":1,"data":"x"},{"id":2,"data":{"notification_type":8,)"
                R"("k":true}},7]})");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data.at("notification_type"), "8");
    EXPECT_EQ(got[0].data.at("k"), "true");
    // The server no longer knows the token (a new database): a new registration.
    ASSERT_EQ(http.waiting.size(), 1u);
    http.Answer("/push/poll", 400, R"({"error":"unknown push token"})");
    // Far beyond the pauses above, so the new registration is due whatever the delay after a
    // refused token is.
    At(*push, 100);
    http.Answer("/push/register", 200, R"({"token":"cc"})");
    EXPECT_EQ(tokens, (std::vector<std::string>{"bb", "cc"}));
    ASSERT_EQ(http.waiting.size(), 1u);
    EXPECT_NE(http.waiting[0].url.find("token=cc"), std::string::npos);
    // Message 2 was already received, yet the count starts again at 0: acknowledgements belong to
    // a token and do not carry over to its replacement.
    EXPECT_NE(http.waiting[0].url.find("&ack=0"), std::string::npos);
}

// ------------------------------------------------------------------------- reminders

class FakeTimers final : public qv::ReminderTimers {
  public:
    // Stands for whether a service manager can take the reminders; HandOver makes no call when it
    // is false.
    bool available = true;
    std::vector<std::string> calls;
    bool Available() override { return available; }
    // Calls are recorded as text in one list, so a test compares their order and arguments
    // together. The scheduler counts in milliseconds, but the values that arrive here are seconds.
    void Schedule(int id, std::int64_t delay, std::int64_t interval) override {
        calls.push_back("schedule " + std::to_string(id) + " " + std::to_string(delay) + " " +
                        std::to_string(interval));
    }
    void Cancel(int id) override { calls.push_back("cancel " + std::to_string(id)); }
};

class ReminderSchedulerTest : public ::testing::Test {
  protected:
    ReminderSchedulerTest() {
        file = std::filesystem::temp_directory_path() /
               ("qv-reminders-" + std::to_string(::getpid()) + ".json");
        // The name holds just the process id, so tests in one process share the path; removing the
        // file before and after each keeps reminders from leaking into the next.
        std::filesystem::remove(file);
    }
    ~ReminderSchedulerTest() override { std::filesystem::remove(file); }
    // The clock reads now at each call, so a test moves time for a running scheduler by changing
    // the member. A second Make on the same file plays the next start of the game.
    std::unique_ptr<qv::ReminderScheduler> Make() {
        return std::make_unique<qv::ReminderScheduler>(file, &tray, &timers,
                                                       [this] { return now; });
    }
    // Delay and interval are in milliseconds, and an interval of 0 makes a one-off.
    static qv::RepeatingNotification Reminder(int id, std::int64_t delay, std::int64_t every) {
        qv::RepeatingNotification n;
        n.id = id;
        n.delayMs = delay;
        n.intervalMs = every;
        n.title = "Quorvelle";
        n.message = "reminder " + std::to_string(id);
        return n;
    }

    std::filesystem::path file;
    std::int64_t now = 1'000'000'000'000;
    qv::RecordingNotificationTray tray;
    FakeTimers timers;
};

TEST_F(ReminderSchedulerTest, ARepeatingReminderShowsWhenDueAndOnceForSeveralMissedTimes) {
    auto s = Make();
    s->SendRepeatingNotification(Reminder(2, 60'000, 3'600'000));
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 60);
    // One millisecond short of the delay, to pin the exact moment it falls due.
    now += 59'999;
    s->Update();
    EXPECT_TRUE(tray.shown().empty());
    now += 1;
    s->Update();
    // The second Update at the same moment must show nothing more: the first has already moved the
    // due time on by an interval.
    s->Update();
    ASSERT_EQ(tray.shown().size(), 1u);
    EXPECT_EQ(tray.shown()[0].notification.body, "reminder 2");
    // The next showing was due one hour after the first, so five due times have passed, the last
    // of them 10 ms ago. They give one notification, and the next is 3600 - 0.01 s away because
    // due times stay on the original grid and are not counted from the late Update.
    now += 5 * 3'600'000 + 10;  // five missed
    s->Update();
    EXPECT_EQ(tray.shown().size(), 2u);
    EXPECT_NEAR(s->SecondsUntilDue(), 3600 - 0.01, 1e-6) << "back in its rhythm";
    // A later one with the same id replaces it; ClearAll drops everything.
    s->SendRepeatingNotification(Reminder(2, 1000, 0));
    EXPECT_EQ(s->entries().size(), 1u);
    s->ClearAll();
    EXPECT_TRUE(s->entries().empty());
    // The file is read back as well, since a reminder left there would return at the next start.
    EXPECT_TRUE(qv::ReminderScheduler::Read(file).empty());
}

TEST_F(ReminderSchedulerTest, AtQuitRemindersGoToTheServiceManagerAndComeBackAtTheNextStart) {
    auto s = Make();
    s->SendRepeatingNotification(Reminder(1, 1'526'400'000, 86'400'000));
    s->SendRepeatingNotification(Reminder(2, 86'400'500, 86'400'000));
    s->HandOver();
    // Milliseconds become whole seconds, rounded up: 86'400'500 ms gives 86401 s, so a timer does
    // not fire before its reminder is due.
    EXPECT_EQ(timers.calls,
              (std::vector<std::string>{"schedule 1 1526400 86400", "schedule 2 86401 86400"}));
    s.reset();
    // The flag has to reach the file. At the next start it tells a reminder that the service
    // manager has been showing from one that fell due with nobody to show it.
    for (const auto& e : qv::ReminderScheduler::Read(file))
        EXPECT_TRUE(e.handedOver) << e.id;

    // Two days later: the service manager showed reminder 2 twice meanwhile; the game takes both
    // back, shows nothing itself, and keeps reminder 2 in its rhythm.
    timers.calls.clear();
    // Reminder 2 was due 86'400'500 and 172'800'500 ms after the start, and 172'801'000 have
    // passed, so its next time is 259'200'500. Reminder 1, due at 1'526'400'000, has not come up
    // yet and keeps its time.
    now += 2 * 86'400'000 + 1000;
    s = Make();
    EXPECT_EQ(timers.calls, (std::vector<std::string>{"cancel 1", "cancel 2"}));
    EXPECT_TRUE(tray.shown().empty());
    ASSERT_EQ(s->entries().size(), 2u);
    for (const auto& e : s->entries()) {
        EXPECT_FALSE(e.handedOver);
        EXPECT_GT(e.dueMs, now);
    }
}

TEST_F(ReminderSchedulerTest, WithoutAServiceManagerADueReminderShowsOnceAtTheNextStart) {
    timers.available = false;
    auto s = Make();
    s->SendRepeatingNotification(Reminder(2, 60'000, 0));
    s->HandOver();
    EXPECT_TRUE(timers.calls.empty());
    s.reset();
    // The reminder was due after 60 s, so it is a minute overdue when the next scheduler is made.
    now += 120'000;
    s = Make();
    // No Update has run on the new scheduler: the overdue reminder is shown while it is being
    // constructed.
    ASSERT_EQ(tray.shown().size(), 1u);
    EXPECT_TRUE(s->entries().empty()) << "a one-off is gone once shown";
    // One more restart proves that the removal was written to the file too, and not just made in
    // memory.
    s.reset();
    s = Make();
    EXPECT_EQ(tray.shown().size(), 1u);
}

TEST_F(ReminderSchedulerTest, AnUnreadableFileKeepsNoReminderAndBreaksNothing) {
    // The texts go from broken as a whole to broken in part: no content, cut off, a wrong outer
    // type, a wrong type for the list, and a list with a text id, a due time of -5 and a bare
    // number.
    for (const char* text : {"", "{", "[]", R"({"reminders":7})",
                             R"({"reminders":[{"id":"x"},{"id":3,"due_ms":-5},5]})"}) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the scheduler reads it.
        std::ofstream(file, std::ios::trunc) << text;
        auto s = Make();
        EXPECT_TRUE(s->entries().empty()) << text;
        // Sending after a failed read must replace the broken text with a valid file that holds
        // just this reminder.
        s->SendRepeatingNotification(Reminder(4, 10, 0));
        EXPECT_EQ(qv::ReminderScheduler::Read(file).size(), 1u) << text;
    }
}

// ------------------------------------------------------------------------- systemd timers

TEST(SystemdReminderTimersTest, ATimerIsAnArgumentVectorNamedByInstallationAndReminder) {
    qv::SystemdReminderTimers::Setup setup;
    setup.program = "/opt/quorvelle/bin/quorvelle";
    setup.dataDir = "/home/p/.local/share/quorvelle";
    setup.runtimeDir = "/nonexistent-runtime-dir";
    qv::SystemdReminderTimers timers(setup);
    const std::string unit = timers.UnitName(2);
    // rfind with position 0 looks at the start of the string only, which makes this a prefix
    // check.
    EXPECT_EQ(unit.rfind("quorvelle-reminder-", 0), 0u);
    EXPECT_EQ(unit.substr(unit.size() - 2), "-2");
    qv::SystemdReminderTimers::Setup other = setup;
    other.dataDir = "/tmp/another";
    // Only the data folder differs, so the name has to depend on it; otherwise two installations
    // would replace or stop each other's timers.
    EXPECT_NE(qv::SystemdReminderTimers(other).UnitName(2), unit) << "one set per data folder";

    // What follows "--" is the program to start and its own arguments, so --reminder and
    // --data-dir are not taken as options of systemd-run. Both paths are single elements of the
    // vector.
    EXPECT_EQ(timers.ScheduleCommand(2, 86'401, 86'400),
              (std::vector<std::string>{"systemd-run", "--user", "--quiet", "--collect",
                                        "--unit=" + unit, "--description=Quorvelle reminder 2",
                                        "--on-active=86401s", "--on-unit-active=86400s", "--",
                                        "/opt/quorvelle/bin/quorvelle", "--reminder", "2",
                                        "--data-dir", "/home/p/.local/share/quorvelle"}));
    // Element 6 is the --on-active argument; a delay of 0 is raised to one second.
    EXPECT_EQ(timers.ScheduleCommand(1, 0, 0)[6], "--on-active=1s");
    // Both units are stopped: the timer, so that it does not fire again, and the service it may
    // have started.
    EXPECT_EQ(timers.CancelCommand(2),
              (std::vector<std::string>{"systemctl", "--user", "--quiet", "stop", unit + ".timer",
                                        unit + ".service"}));
    EXPECT_FALSE(timers.Available()) << "no user service manager in that runtime folder";
}

// The commands really run, without a shell: stand-ins for systemd-run and systemctl record their
// arguments; a refused timer is logged, a stop of a timer that was not there is not.
TEST(SystemdReminderTimersTest, CommandsRunAsArgumentVectorsAndARefusalIsLogged) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-timers-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "runtime" / "systemd");
    // With this entry in the runtime folder Available() is expected to be true below, whereas the
    // missing folder in the test above makes it false.
    std::ofstream(dir / "runtime" / "systemd" / "private") << "";
    // Writes a small shell script that appends each of its arguments as a line of its own to
    // <name>.args and exits with the given status. An argument with spaces stays on one line, so
    // splitting it would show up in the comparison.
    const auto script = [&](const std::string& name, int status) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> "
                            << (dir / (name + ".args")).string() << "\nexit " << status << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    };
    qv::SystemdReminderTimers::Setup setup;
    setup.systemdRun = script("systemd-run", 1);  // refuses
    setup.systemctl = script("systemctl", 5);     // "not loaded"
    setup.runtimeDir = dir / "runtime";
    setup.program = "/opt/q/quorvelle";
    // The spaces, the semicolon and the tilde would all change the command if a shell read it;
    // here the path has to arrive as one unchanged argument.
    setup.dataDir = "/home/p/My Games; rm -rf ~/quorvelle";
    qv::SystemdReminderTimers timers(setup);
    std::vector<std::string> logged;
    qv::SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
    ASSERT_TRUE(timers.Available());
    timers.Schedule(2, 60, 0);
    // The commands have to be over before their argument files and the log are read.
    timers.Finish(10);
    // Taken out before logged goes out of scope, as the sink holds a reference to it.
    qv::SetLogSink({});
    const auto lines = [&](const std::string& name) {
        std::vector<std::string> out;
        std::ifstream in(dir / (name + ".args"));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    // Schedule was the only call made, yet systemctl ran as well: an earlier timer of the same
    // name is stopped before the new one is set. The first element is the program itself, which a
    // script does not see among its arguments, hence begin() + 1.
    const std::vector<std::string> stop = timers.CancelCommand(2);
    EXPECT_EQ(lines("systemctl"), std::vector<std::string>(stop.begin() + 1, stop.end()));
    const std::vector<std::string> run = timers.ScheduleCommand(2, 60, 0);
    EXPECT_EQ(lines("systemd-run"), std::vector<std::string>(run.begin() + 1, run.end()));
    EXPECT_EQ(lines("systemd-run").back(), "/home/p/My Games; rm -rf ~/quorvelle");
    // One line in all: status 1 from systemd-run is reported, while status 5 from systemctl, the
    // normal result when there was no timer to stop, stays silent.
    EXPECT_EQ(logged, std::vector<std::string>{"reminders: the service manager refused " +
                                               timers.UnitName(2)});
    std::filesystem::remove_all(dir);
}

TEST(SystemdReminderTimersTest, OnlyPathsTheServiceManagerTakesAsTheyAreGoIntoAUnit) {
    struct Case {
        const char* path;
        bool safe;
    };
    // A path must be absolute and not empty. A dollar sign and a percent sign are expanded in
    // systemd units and a line break would end the setting, so those are refused, while a plain
    // space is accepted.
    for (const Case& c :
         {Case{"/home/p/.local/share/quorvelle", true}, Case{"/home/p/My Games/quorvelle", true},
          Case{"relative/dir", false}, Case{"", false}, Case{"/home/$USER/q", false},
          Case{"/home/p/100%/q", false}, Case{"/home/p/a\nb", false}})
        EXPECT_EQ(qv::SystemdReminderTimers::SafeForUnit(c.path), c.safe) << c.path;
}

// ------------------------------------------------------------------------- notification texts

TEST(FreedesktopNotificationsTest, TextsFromOutsideNeverBecomeMarkup) {
    // Each special character is replaced once: the ampersands that the escapes bring in must not
    // be escaped again, or &lt; would turn into &amp;lt;.
    EXPECT_EQ(qv::FreedesktopNotifications::EscapeMarkup(R"(<b>Asha</b> & "Bilal's")"),
              "&lt;b&gt;Asha&lt;/b&gt; &amp; &quot;Bilal&apos;s&quot;");
    // The typographic apostrophe is not a markup character, so its UTF-8 bytes pass through
    // unchanged.
    EXPECT_EQ(qv::FreedesktopNotifications::EscapeMarkup("It\u2019s time"), "It\u2019s time");
    // Each control character becomes one space, the delete character 0x7f included, so the tab and
    // 0x7f together leave two spaces before the exclamation mark.
    EXPECT_EQ(qv::FreedesktopNotifications::PlainLine("Quor\nvelle\t\x7f!"), "Quor velle  !");
}

}  // namespace
