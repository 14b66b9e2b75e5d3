// Device identifier file, JSON-lines analytics, URL opener.
#include "platform/desktop/DesktopServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/Log.h"

// Keeps a device identifier on disk, appends analytics events to a file and hands URLs to the
// desktop's opener. The three classes share no state. File errors are not reported to callers: an
// identifier that cannot be written still serves for the rest of the run. This variable is the
// process environment, passed on so that the opener inherits it.
extern char** environ;

namespace qv {

// The identifier in memory wins, then the file's first line if it has exactly 32 characters.
// Anything else, such as an absent or cut-off file, is replaced by 32 new random hex digits, which
// are written back.
std::string FileDeviceInfo::UniqueIdentifier() {
    if (!id_.empty()) return id_;
    std::ifstream in(path_);
    std::getline(in, id_);
    if (id_.size() == 32) return id_;
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    id_.clear();
    for (int i = 0; i < 32; ++i)
        id_.push_back(kHex[rd() % 16]);
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream(path_) << id_ << '\n';
    return id_;
}

void FileDeviceInfo::KeepOnDisk() {
    std::error_code ec;
    if (id_.empty() || std::filesystem::exists(path_, ec)) return;
    std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream(path_) << id_ << '\n';
}

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& dataDir)
    : out_(dataDir / "analytics.jsonl", std::ios::app) {}

// Writes one line per event. "values" appears only if there is at least one entry, and a repeated
// key keeps its last value.
void JsonLinesAnalytics::CustomEvent(
    std::string_view name, const std::vector<std::pair<std::string, AnalyticsValue>>& values) {
    nlohmann::json event{{"event", name},
                         {"time", std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()}};
    for (const auto& entry : values)
        std::visit([&](const auto& v) { event["values"][entry.first] = v; }, entry.second);
    out_ << event.dump() << '\n';
}

void DesktopShell::OpenURL(std::string_view url) {
    const std::string target(url);
    const bool allowed = target.rfind("https://", 0) == 0 || target.rfind("http://", 0) == 0 ||
                         target.rfind("mailto:", 0) == 0 || target.rfind("tel:", 0) == 0;
    if (!allowed) {
        Log("open url: refused " + target);
        return;
    }
    // A writable array, because posix_spawnp takes its arguments as non-const char pointers.
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        Log("open url: xdg-open is not available; " + target);
        return;
    }
    // The opener forks its own browser; reap it so no zombie is left behind.
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace qv
