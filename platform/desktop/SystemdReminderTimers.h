// SystemdReminderTimers: reminders handed to the user's systemd instance while the game is
// closed. Each reminder becomes a transient timer, `quorvelle-reminder-<installation>-<id>`
// (`systemd-run --user --on-active=... --on-unit-active=...`), whose service runs this program
// with `--reminder <id> --data-dir <folder>` to show it; Cancel stops the timer. Commands are
// argument vectors started without a shell, one at a time, and never waited for inside a frame.
//
// There is a service manager when the user's systemd instance is running (its private socket
// exists under $XDG_RUNTIME_DIR) and both commands are on the PATH. Main thread only.
#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ReminderScheduler.h"

namespace qv {

class SystemdReminderTimers final : public ReminderTimers {
  public:
    struct Setup {
        std::string systemdRun = "systemd-run";
        std::string systemctl = "systemctl";
        std::filesystem::path runtimeDir;  // empty: $XDG_RUNTIME_DIR
        std::filesystem::path program;     // what the timer runs: empty: this executable
        std::filesystem::path dataDir;     // the installation's data folder
    };

    explicit SystemdReminderTimers(Setup setup);
    ~SystemdReminderTimers() override;  // commands still running are left to finish
    SystemdReminderTimers(const SystemdReminderTimers&) = delete;
    SystemdReminderTimers& operator=(const SystemdReminderTimers&) = delete;

    bool Available() override;
    void Schedule(int id, std::int64_t delaySeconds, std::int64_t intervalSeconds) override;
    void Cancel(int id) override;
    void Poll() override;
    void Finish(double seconds) override;

    // The unit of reminder `id` (without ".timer"), and the commands, as argument vectors.
    std::string UnitName(int id) const;
    std::vector<std::string> ScheduleCommand(int id, std::int64_t delaySeconds,
                                             std::int64_t intervalSeconds) const;
    std::vector<std::string> CancelCommand(int id) const;
    // The program and data folder can go into a unit's command line as they are: absolute, and
    // free of the characters the service manager would expand ('$', '%') or that end a line.
    static bool SafeForUnit(const std::filesystem::path& path);

  private:
    // A command and whether its failure matters (stopping a timer that is not there does not).
    struct Command {
        std::vector<std::string> argv;
        bool mayFail = false;
    };
    void Enqueue(Command command);
    std::string What() const;  // the unit the running command is about, for the log
    void StartNext();

    Setup setup_;
    std::string installation_;  // a short hash of the data folder
    std::deque<Command> queue_;
    pid_t running_ = -1;
    Command current_;  // the one running
};

}  // namespace qv
