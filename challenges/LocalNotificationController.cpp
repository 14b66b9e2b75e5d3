// The two local reminders.
#include "challenges/LocalNotificationController.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PlatformExtras.h"
#include "session/PreferenceKeys.h"

namespace {

// Keeps the device's repeating reminders in step with the app's life cycle. Waking claims the
// single instance and empties the schedule; Start then adds the free-coins reminder unless its
// preference exists. Pausing adds the play reminder and sets a second preference, and a focus
// change that finds this preference clears the schedule and deletes it. The life-cycle handlers
// act only on the claimed instance, so a duplicate changes nothing.
LocalNotificationController* instance = nullptr;

// The two reminders differ only in id, first delay and text. delayMs moves the first showing
// alone; after it, both repeat at the same interval of one day.
qv::RepeatingNotification Reminder(int id, std::int64_t delayMs, const char* message) {
    qv::RepeatingNotification n;
    n.id = id;
    n.delayMs = delayMs;
    n.intervalMs = LocalNotificationController::kDayMs;
    n.title = "Quorvelle";
    n.message = message;
    n.bgColor = {255, 68, 68, 0};
    n.sound = n.vibrate = n.lights = true;
    n.channel = "default";
    return n;
}

}  // namespace

LocalNotificationController* LocalNotificationController::Instance() {
    return instance;
}

qv::RepeatingNotification LocalNotificationController::FreeCoinsReminder() {
    return Reminder(kFreeCoinsReminder, kFreeCoinsDelayMs,
                    "You haven\u2019t collected your free coins. Come and claim them now!(2)");
}

qv::RepeatingNotification LocalNotificationController::PlayReminder() {
    return Reminder(kPlayReminder, kDayMs, "It\u2019s time to show off your vocabulary skills!");
}

// Null when the engine has no extras or the extras carry no scheduler, so every caller tests the
// result.
qv::LocalNotifications* LocalNotificationController::scheduler() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->localNotifications : nullptr;
}

void LocalNotificationController::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
    qv::LocalNotifications* s = scheduler();
    if (!s) {
        qv::Log("reminders: this build has no local notifications");
        return;
    }
    s->SetActionHandler([](const std::string& identifier) { qv::Log("Got action " + identifier); });
    // This has to come before Start, which may schedule the free-coins reminder: clearing later
    // would remove it again.
    s->ClearAll();
}

void LocalNotificationController::OnDestroy() {
    // A duplicate on its way out must leave the pointer and the action handler of the living
    // instance alone.
    if (instance != this) return;
    instance = nullptr;
    if (qv::LocalNotifications* s = scheduler()) s->SetActionHandler(nullptr);
}

void LocalNotificationController::Start() {
    qv::LocalNotifications* s = scheduler();
    if (!s || instance != this || Prefs::Has(PrefKeys::Notification1)) return;
    s->SendRepeatingNotification(FreeCoinsReminder());
    // Written only after the reminder was sent, so a start without a scheduler leaves it unset and
    // a later start can still schedule.
    Prefs::Set(PrefKeys::Notification1, 1);
}

void LocalNotificationController::SchedulePlayReminder() {
    if (qv::LocalNotifications* s = scheduler()) {
        s->SendRepeatingNotification(PlayReminder());
        Prefs::Set(PrefKeys::Notification2, 1);
    }
}

void LocalNotificationController::ClearAll() {
    if (qv::LocalNotifications* s = scheduler()) s->ClearAll();
    Prefs::Delete(PrefKeys::Notification2);
}

void LocalNotificationController::OnApplicationPause(bool) {
    if (instance == this) SchedulePlayReminder();
}

void LocalNotificationController::OnApplicationFocus(bool) {
    if (instance == this && Prefs::Has(PrefKeys::Notification2)) ClearAll();
}

void LocalNotificationController::OnApplicationQuit() {
    // A pause shortly before the quit has already set the preference, so the reminder is not sent
    // a second time.
    if (instance == this && !Prefs::Has(PrefKeys::Notification2)) SchedulePlayReminder();
}

qv::Routine LocalNotificationController::AlternateNotificationTimeChecker() {
    co_await qv::WaitForSecondsRealtime(kAlternateCheckSeconds);
    // Clearing comes first: in the other order it would remove the reminder just scheduled, along
    // with its preference.
    ClearAll();
    SchedulePlayReminder();
}
