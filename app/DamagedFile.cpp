// Moving a damaged database aside.
#include "app/DamagedFile.h"

#include <system_error>

namespace {

// `+=` joins the suffix to the last name, where `/=` would make a child path: "game.db" with
// "-wal" gives "game.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// A leftover log or index alone also makes a name taken, so the three renames cannot land on an
// older copy's files.
bool Taken(const std::filesystem::path& path) {
    std::error_code ec;
    for (const char* companion : {"", "-wal", "-shm"})
        if (std::filesystem::exists(WithSuffix(path, companion), ec)) return true;
    return false;
}

}  // namespace

std::filesystem::path KeepDamagedAside(const std::filesystem::path& file, std::string* error) {
    std::filesystem::path aside = WithSuffix(file, ".damaged");
    for (int n = 2; Taken(aside); ++n) {
        if (n > 1000) {
            *error = "too many damaged copies beside " + file.string();
            return {};
        }
        aside = WithSuffix(file, ".damaged-" + std::to_string(n));
    }
    // The companions go first: a log left behind would be read into the fresh database.
    for (const char* companion : {"-wal", "-shm", ""}) {
        const auto from = WithSuffix(file, companion);
        std::error_code ec;
        // The companions may be absent, as after a clean close. The empty suffix is the database
        // itself: it skips this test, so a missing main file is reported by the rename.
        if (*companion && !std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, companion), ec);
        if (ec) {
            *error = "cannot move " + from.string() + " aside: " + ec.message();
            return {};
        }
    }
    return aside;
}
