// One reminder, shown while the game is closed.
#include "app/desktop/ShowReminder.h"

#include <iostream>

#include "platform/ReminderScheduler.h"
#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/desktop/SystemdReminderTimers.h"

// Looks the id up in reminders.json: the first match goes to the notification tray, and without a
// match the timer is cancelled, which also counts as success.
int ShowReminder(const std::filesystem::path& dataDir, int id) {
    const std::filesystem::path folder = std::filesystem::absolute(dataDir);
    for (const qv::ReminderScheduler::Entry& e :
         qv::ReminderScheduler::Read(folder / "reminders.json")) {
        // An entry with this id but without handedOver counts as missing, so its timer is
        // cancelled below.
        if (e.id != id || !e.handedOver) continue;
        qv::FreedesktopNotifications tray;
        bool failed = false;
        tray.Show({e.title, e.message}, nullptr, [&failed] { failed = true; });
        // Flush comes first, so that a failure reported during it is seen in the flag.
        if (!tray.Flush(10) || failed) {
            std::cerr << "quorvelle: reminder " << id << " could not be shown\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "quorvelle: reminder " << id << " is no longer kept; its timer stops\n";
    qv::SystemdReminderTimers::Setup setup;
    setup.dataDir = folder;
    qv::SystemdReminderTimers timers(setup);
    timers.Cancel(id);
    timers.Finish(10);
    return 0;
}
