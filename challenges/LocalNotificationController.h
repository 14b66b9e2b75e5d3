// LocalNotificationController: the game's two repeating reminders on the device.
//   1  424 hours after the first start, then daily: the free coins wait to be collected
//   2  24 hours after the app was paused or resumed (or quit without one), then daily: come and
//      play
// Reminder 1 is scheduled once per device ("Notification1"); reminder 2 by every pause or resume
// ("Notification2" while it is scheduled). The next focus change that finds "Notification2"
// clears every scheduled reminder, reminder 1 included; so does every start of the game.
//
// One instance on the persistent root for the whole run (a later duplicate removes itself); it
// reaches the scheduler through the engine's platform extras.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/LocalNotifications.h"
#include "platform/Routine.h"

class LocalNotificationController : public qv::Component {
  public:
    static constexpr int kFreeCoinsReminder = 1;
    static constexpr int kPlayReminder = 2;
    static constexpr std::int64_t kFreeCoinsDelayMs = 1'526'400'000;  // 424 hours
    static constexpr std::int64_t kDayMs = 86'400'000;
    static constexpr double kAlternateCheckSeconds = 120;

    static LocalNotificationController* Instance();

    // The two reminders as they are scheduled.
    static qv::RepeatingNotification FreeCoinsReminder();
    static qv::RepeatingNotification PlayReminder();

    // After two minutes: clears every reminder (and "Notification2"), then schedules reminder 2.
    // Nothing in the game's flows starts it.
    qv::Routine AlternateNotificationTimeChecker();

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    qv::LocalNotifications* scheduler() const;
    void SchedulePlayReminder();
    void ClearAll();
};
