// ReminderScheduler: the local-notification scheduler of the desktop build. Reminders are kept
// in a file of the data folder with their next time on the wall clock. While the game runs it
// shows each one in the notification tray when it falls due. When the game quits it hands them
// to the user's service manager (ReminderTimers) where there is one, which shows them while the
// game is closed; at the next start they come back to the game (their timers are stopped). Where
// there is none, a reminder that fell due while the game was closed is shown once at the next
// start. A repeating reminder that missed several times is shown once, then keeps its rhythm.
//
// Owned by the app wiring; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LocalNotifications.h"

namespace qv {

class NotificationTray;

// The user's service manager, which shows reminders while the game is not running.
class ReminderTimers {
  public:
    virtual ~ReminderTimers() = default;
    // Whether there is one to hand reminders to.
    virtual bool Available() = 0;
    // Reminder `id` is shown first after `delaySeconds`, then every `intervalSeconds` (0: once).
    virtual void Schedule(int id, std::int64_t delaySeconds, std::int64_t intervalSeconds) = 0;
    virtual void Cancel(int id) = 0;
    // Advances commands started earlier without waiting; once per frame.
    virtual void Poll() {}
    // Waits at most `seconds` for the commands started so far (at quit).
    virtual void Finish(double seconds) { (void)seconds; }
};

class ReminderScheduler final : public LocalNotifications {
  public:
    // One reminder as the file keeps it.
    struct Entry {
        int id = 0;
        std::int64_t dueMs = 0;       // next time it is shown, ms since the epoch
        std::int64_t intervalMs = 0;  // then every interval (0: once)
        std::string title;
        std::string message;
        bool handedOver = false;  // the service manager has it while the game is closed
    };
    using Clock = std::function<std::int64_t()>;  // the wall clock, ms since the epoch

    // Reads `file` and takes back what was handed over (see above). `tray` and `timers` may be
    // null; `now` defaults to the system clock.
    ReminderScheduler(std::filesystem::path file, NotificationTray* tray, ReminderTimers* timers,
                      Clock now = {});
    ~ReminderScheduler() override;

    void ClearAll() override;
    void SendRepeatingNotification(const RepeatingNotification& notification) override;
    void SetActionHandler(ActionHandler handler) override { handler_ = std::move(handler); }

    // Shows the reminders that are due; once per frame.
    void Update();
    // Seconds until the next reminder falls due (infinity when none is kept by the game).
    double SecondsUntilDue() const;
    // At quit: hands every reminder to the service manager, when there is one.
    void HandOver();

    const std::vector<Entry>& entries() const { return entries_; }
    // The reminders kept in `file` (empty when it is missing or unreadable).
    static std::vector<Entry> Read(const std::filesystem::path& file);

  private:
    void ShowDue(bool atStart);
    void Show(const Entry& entry);
    void Save() const;

    std::filesystem::path file_;
    NotificationTray* tray_;
    ReminderTimers* timers_;
    Clock now_;
    ActionHandler handler_;
    std::vector<Entry> entries_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
