// Players' pictures on disk.
#include "accounts/PictureDiskCache.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "accounts/ProfilePictureController.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

// Keeps one PNG file per player id in a folder and hands its bytes back on request. A save writes
// a staged file, renames it over the final name and then trims the folder. A load checks size and
// format, removes a damaged file and renews the timestamp of a good one; trimming sorts by that
// timestamp. File errors go into error codes, so a failed disk means a missing picture. A bound of
// 0 is raised to 1, so trimming leaves room for one picture.
PictureDiskCache::PictureDiskCache(fs::path folder, std::size_t maxPictures)
    : folder_(std::move(folder)), maxPictures_(std::max<std::size_t>(maxPictures, 1)) {}

fs::path PictureDiskCache::FileFor(std::int32_t userId) const {
    return folder_ / (std::to_string(userId) + ".png");
}

std::optional<std::string> PictureDiskCache::Load(std::int32_t userId) {
    if (!enabled() || userId <= 0) return std::nullopt;
    const fs::path file = FileFor(userId);
    // The error code overload reports a missing file without throwing; that ordinary miss is not
    // logged.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    std::string bytes;
    // A file over the limit is not read, so bytes stays empty and the size comparison below sends
    // it to removal. At 1,048,577 bytes, for example, 0 differs from the size.
    if (size <= kMaxFileBytes) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() != size || !ProfilePictureController::LooksLikePng(bytes)) {
        qv::Log("picture cache: " + file.filename().string() + " is damaged; removed");
        Forget(userId);
        return std::nullopt;
    }
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // recently used
    return bytes;
}

void PictureDiskCache::Save(std::int32_t userId, std::string_view png) {
    if (!enabled() || userId <= 0 || png.empty() || png.size() > kMaxFileBytes) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = FileFor(userId);
    // The staged name ends in ".png.new", so its extension is ".new" and a leftover is neither
    // counted nor trimmed as a picture.
    const fs::path staged = file.string() + ".new";
    {
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out) {
            qv::Log("picture cache: cannot write " + staged.string());
            // Closed before removal, because some platforms refuse to delete an open file.
            out.close();
            fs::remove(staged, ec);
            return;
        }
    }
    // The stream's block has ended, so the file is closed here; the rename replaces an earlier
    // picture of the same player.
    fs::rename(staged, file, ec);
    if (ec) {
        qv::Log("picture cache: cannot keep " + file.string() + ": " + ec.message());
        fs::remove(staged, ec);
        return;
    }
    Trim();
}

void PictureDiskCache::Forget(std::int32_t userId) {
    if (!enabled()) return;
    std::error_code ec;
    fs::remove(FileFor(userId), ec);
}

std::size_t PictureDiskCache::Count() const {
    if (!enabled()) return 0;
    std::error_code ec;
    std::size_t count = 0;
    // A folder that does not exist yet sets ec, which ends the loop at once with a count of 0.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png") ++count;
    return count;
}

void PictureDiskCache::Trim() {
    struct Kept {
        fs::path file;
        fs::file_time_type used;
    };
    std::vector<Kept> kept;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".png") continue;
        std::error_code timeError;
        // When the time cannot be read, the call returns the smallest time value, so that file
        // counts as the oldest and is among the first to go.
        kept.push_back({it->path(), fs::last_write_time(it->path(), timeError)});
    }
    if (kept.size() <= maxPictures_) return;
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.used > b.used; });
    // The list runs from newest to oldest, so the surplus is its tail: with 203 files and a bound
    // of 200, entries 200 to 202 are removed.
    for (size_t i = maxPictures_; i < kept.size(); ++i)
        fs::remove(kept[i].file, ec);
}
