// Transient systemd user timers for the reminders of a closed game.
#include "platform/desktop/SystemdReminderTimers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"

// Runs systemd-run and systemctl as child processes, one at a time and in the order requested.
// Schedule and Cancel build argument vectors and pass them to Enqueue. Poll then collects the
// finished child without blocking and lets StartNext launch the next command. running_ holds the
// child's pid, or -1 when none runs, and current_ keeps the command it belongs to. The queue moves
// only when Poll is called, so it needs regular calls, or Finish, which repeats Poll until the
// queue is empty or time runs out.
extern char** environ;

namespace qv {
namespace {

// FNV-1a, so that every installation (data folder) has timers of its own.
std::string ShortHash(const std::string& text) {
    // The result is part of every unit name, so changing these constants or the folding below
    // would put timers set earlier out of Cancel's reach.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    // Folds the high half onto the low one, which leaves 32 bits: always eight hex digits.
    std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(h ^ (h >> 32)));
    return out;
}

bool OnPath(const std::string& program) {
    // A name with a slash is taken as a path and not searched for.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string dirs(path);
    // `<=` still visits what follows a trailing colon; an empty entry is then skipped. For
    // "/usr/bin:/bin", start goes 0, 9, 14 and the loop ends, as the length is 13.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::filesystem::path ThisProgram() {
    std::error_code ec;
    // On failure the path is empty, which SafeForUnit rejects, so Available reports false.
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

SystemdReminderTimers::SystemdReminderTimers(Setup setup) : setup_(std::move(setup)) {
    if (setup_.runtimeDir.empty())
        if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) setup_.runtimeDir = dir;
    if (setup_.program.empty()) setup_.program = ThisProgram();
    // The text is hashed as given: the same folder spelled with a trailing slash gets different
    // unit names.
    installation_ = ShortHash(setup_.dataDir.string());
}

SystemdReminderTimers::~SystemdReminderTimers() = default;

bool SystemdReminderTimers::SafeForUnit(const std::filesystem::path& path) {
    const std::string s = path.string();
    if (s.empty() || !path.is_absolute()) return false;
    // Read as unsigned, so the bytes of UTF-8 names (0x80 and up) do not count as control
    // characters. Spaces pass too, since each path is an argument of its own.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f || c == '$' || c == '%') return false;
    return true;
}

bool SystemdReminderTimers::Available() {
    // The error code keeps exists() from throwing; a folder that cannot be examined counts as no
    // service manager.
    std::error_code ec;
    if (setup_.runtimeDir.empty() ||
        !std::filesystem::exists(setup_.runtimeDir / "systemd" / "private", ec))
        return false;
    if (!OnPath(setup_.systemdRun) || !OnPath(setup_.systemctl)) return false;
    if (!SafeForUnit(setup_.program) || !SafeForUnit(setup_.dataDir)) {
        Log("reminders: the program or data folder cannot go into a timer's command line");
        return false;
    }
    return true;
}

std::string SystemdReminderTimers::UnitName(int id) const {
    return "quorvelle-reminder-" + installation_ + "-" + std::to_string(id);
}

std::vector<std::string> SystemdReminderTimers::ScheduleCommand(
    int id, std::int64_t delaySeconds, std::int64_t intervalSeconds) const {
    // A delay of 0 or less becomes one second. With delay 0 and interval 86400 the timer gets
    // --on-active=1s and --on-unit-active=86400s; with interval 0 it fires once.
    std::vector<std::string> argv = {
        setup_.systemdRun,
        "--user",
        "--quiet",
        "--collect",  // a failed run does not keep the unit's name taken
        "--unit=" + UnitName(id),
        "--description=Quorvelle reminder " + std::to_string(id),
        "--on-active=" + std::to_string(std::max<std::int64_t>(1, delaySeconds)) + "s",
    };
    if (intervalSeconds > 0)
        argv.push_back("--on-unit-active=" + std::to_string(intervalSeconds) + "s");
    // "--" ends systemd-run's own options, so that --reminder and --data-dir reach the program.
    argv.insert(argv.end(), {"--", setup_.program.string(), "--reminder", std::to_string(id),
                             "--data-dir", setup_.dataDir.string()});
    return argv;
}

std::vector<std::string> SystemdReminderTimers::CancelCommand(int id) const {
    // Stops the service as well as the timer, because a reminder being shown at that moment runs
    // in the service.
    return {setup_.systemctl,         "--user", "--quiet", "stop", UnitName(id) + ".timer",
            UnitName(id) + ".service"};
}

// Unlike Cancel, this does not ask Available first. The stop has ended before the new timer is
// requested, because the queue runs one command at a time.
void SystemdReminderTimers::Schedule(int id, std::int64_t delaySeconds,
                                     std::int64_t intervalSeconds) {
    Enqueue({CancelCommand(id), true});  // a timer of that name left from before goes first
    Enqueue({ScheduleCommand(id, delaySeconds, intervalSeconds), false});
}

void SystemdReminderTimers::Cancel(int id) {
    if (!Available()) return;
    Enqueue({CancelCommand(id), true});
}

void SystemdReminderTimers::Enqueue(Command command) {
    queue_.push_back(std::move(command));
    // Starts the command at once when nothing else is running; otherwise it waits for a later
    // Poll.
    Poll();
}

void SystemdReminderTimers::StartNext() {
    // Goes on past commands that cannot be started, so that one failure does not hold up the rest.
    // At most one child runs when the loop ends.
    while (running_ < 0 && !queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
        std::vector<char*> argv;
        // These pointers lead into current_, so the command has to be moved there before they are
        // taken.
        for (std::string& a : current_.argv)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Nothing on the player's terminal: what matters is logged from the exit status.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // Logged even for a command that may fail: mayFail covers only the exit status.
        if (failed) {
            Log("reminders: " + current_.argv.front() + " cannot be started");
            continue;
        }
        running_ = pid;
    }
}

// A schedule command yields the name after "--unit="; a cancel command has no such argument and
// yields its program instead.
std::string SystemdReminderTimers::What() const {
    constexpr std::string_view kUnit = "--unit=";
    for (const std::string& a : current_.argv)
        if (a.starts_with(kUnit)) return a.substr(kUnit.size());
    return current_.argv.empty() ? std::string() : current_.argv.front();
}

void SystemdReminderTimers::Poll() {
    for (;;) {
        if (running_ >= 0) {
            int status = 0;
            const pid_t done = ::waitpid(running_, &status, WNOHANG);
            if (done == 0) return;  // still running
            // Cleared before StartNext, which does nothing while a child is recorded. An error
            // from waitpid also ends up here and counts as a failed command.
            running_ = -1;
            const bool ok = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok && !current_.mayFail) Log("reminders: the service manager refused " + What());
        }
        if (queue_.empty()) return;
        // The next pass checks the new child straight away and returns if it is still running.
        StartNext();
    }
}

void SystemdReminderTimers::Finish(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Poll runs once even when `seconds` is 0. On a timeout the child and the queue stay as they
    // are, and a later Poll can carry on.
    for (Poll(); running_ >= 0 || !queue_.empty(); Poll()) {
        if (std::chrono::steady_clock::now() > deadline) {
            Log("reminders: the service manager did not answer in time");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace qv
