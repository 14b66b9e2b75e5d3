// The two local reminders (LocalNotificationController) over a recording scheduler: reminder 1 at
// the first start only, reminder 2 by every pause or resume and at a quit without one, both
// cleared by the next focus change, and the click on one only logged.
#include <gtest/gtest.h>

#include "challenges/LocalNotificationController.h"
#include "tests/challenges/ChallengeFixture.h"

namespace qvtest {
namespace {

constexpr std::int64_t kHour = 3'600'000;

class LocalNotificationTest : public ChallengeFixture {
  protected:
    LocalNotificationTest() { t.Frames(2); }  // the persistent objects start
    qv::Engine& engine() { return t.engine(); }
    std::vector<std::string> Calls() const { return reminders.calls(); }
};

TEST_F(LocalNotificationTest, TheFirstStartSchedulesTheFreeCoinsReminderFor424Hours) {
    EXPECT_EQ(Calls(), (std::vector<std::string>{"clear", "send 1"}));
    const qv::RepeatingNotification* r = reminders.Find(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->delayMs, 424 * kHour);
    EXPECT_EQ(r->intervalMs, 24 * kHour);
    EXPECT_EQ(r->title, "Quorvelle");
    EXPECT_EQ(r->message,
              "You haven\u2019t collected your free coins. Come and claim them now!(2)");
    EXPECT_EQ(r->bgColor, (std::array<std::uint8_t, 4>{255, 68, 68, 0}));
    EXPECT_TRUE(r->sound && r->vibrate && r->lights);
    EXPECT_EQ(r->channel, "default");
    EXPECT_TRUE(r->bigIcon.empty() && r->soundName.empty() && r->actions.empty());
    EXPECT_EQ(Prefs::Get(PrefKeys::Notification1), 1);
    EXPECT_FALSE(Prefs::Has(PrefKeys::Notification2));
}

TEST_F(LocalNotificationTest, APauseSchedulesThePlayReminderAndTheNextFocusChangeClearsBoth) {
    engine().SendApplicationPause(true);
    const qv::RepeatingNotification* r = reminders.Find(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->delayMs, 24 * kHour);
    EXPECT_EQ(r->intervalMs, 24 * kHour);
    EXPECT_EQ(r->message, "It\u2019s time to show off your vocabulary skills!");
    EXPECT_NE(reminders.Find(1), nullptr);
    EXPECT_EQ(Prefs::Get(PrefKeys::Notification2), 1);

    engine().SendApplicationFocus(true);
    EXPECT_TRUE(reminders.scheduled().empty()) << "reminder 1 goes with reminder 2";
    EXPECT_FALSE(Prefs::Has(PrefKeys::Notification2));
    // Without "Notification2" a focus change clears nothing.
    const int clears = reminders.clears();
    engine().SendApplicationFocus(false);
    EXPECT_EQ(reminders.clears(), clears);
    // A resume schedules reminder 2 again; reminder 1 never comes back.
    engine().SendApplicationPause(false);
    EXPECT_NE(reminders.Find(2), nullptr);
    EXPECT_EQ(reminders.Find(1), nullptr);
}

TEST_F(LocalNotificationTest, AQuitWithoutAPlayReminderSchedulesOne) {
    engine().SendApplicationQuit();
    EXPECT_NE(reminders.Find(2), nullptr);
    EXPECT_EQ(Prefs::Get(PrefKeys::Notification2), 1);
    // With one already scheduled the quit leaves it as it is.
    const size_t calls = Calls().size();
    engine().SendApplicationQuit();
    EXPECT_EQ(Calls().size(), calls);
}

TEST_F(LocalNotificationTest, AClickOnAReminderIsOnlyLogged) {
    reminders.Fire(1);
    ASSERT_EQ(tray.shown().size(), 1u);
    EXPECT_EQ(tray.shown()[0].notification.title, "Quorvelle");
    const std::string sceneBefore = engine().scenes().activeSceneName();
    EXPECT_TRUE(tray.Tap(1));
    t.Frames(2);
    EXPECT_EQ(engine().scenes().activeSceneName(), sceneBefore);
    EXPECT_EQ(reminders.scheduled().size(), 1u);
}

TEST_F(LocalNotificationTest, TheAlternateCheckerClearsThenSchedulesThePlayReminder) {
    engine().SendApplicationPause(true);
    LocalNotificationController* controller = LocalNotificationController::Instance();
    ASSERT_NE(controller, nullptr);
    // Nothing in the game starts it; a test does.
    controller->StartCoroutine(controller->AlternateNotificationTimeChecker());
    t.Seconds(LocalNotificationController::kAlternateCheckSeconds - 1);
    EXPECT_NE(reminders.Find(1), nullptr);
    t.Seconds(2);
    EXPECT_EQ(reminders.Find(1), nullptr);
    EXPECT_NE(reminders.Find(2), nullptr);
    EXPECT_EQ(Prefs::Get(PrefKeys::Notification2), 1);
}

// A second start on the same device: everything scheduled before is cleared, reminder 1 is not
// scheduled again.
class LocalNotificationRestartTest : public ChallengeFixture {
  protected:
    LocalNotificationRestartTest() {
        Prefs::Set(PrefKeys::Notification1, 1);
        t.Frames(2);
    }
};

TEST_F(LocalNotificationRestartTest, ALaterStartClearsAndSchedulesNothing) {
    EXPECT_EQ(reminders.calls(), std::vector<std::string>{"clear"});
    EXPECT_TRUE(reminders.scheduled().empty());
}

}  // namespace
}  // namespace qvtest
