// House-ad files and the saved-videos list.
#include "ads/HouseAdFiles.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/PreferenceKeys.h"

namespace HouseAdFiles {
namespace {

// Stores downloaded images and videos in the data folder and keeps them within limits, beside a
// list of video ids in the preferences. Write is the way in: it fills a temporary file, renames it
// to the final name and calls Prune, which deletes what does not fit and takes deleted videos off
// the list through RemoveSaved. The list functions read the preference afresh on each call, so no
// copy in memory can go stale.
std::filesystem::path Folder() {
    return qv::Engine::Get().dataDir();
}

// The whole name must match: "video12.mp4" does, "intro-video.mp4" does not, so Prune neither
// counts nor deletes the latter.
bool IsHouseFile(const std::string& name) {
    static const std::regex pattern(R"((image[0-9]{1,10}\.png|video[0-9]{1,10}\.mp4))");
    return std::regex_match(name, pattern);
}

void StoreSaved(const std::vector<int>& ids) {
    Prefs::Set(PrefKeys::savedAds, nlohmann::json(ids).dump());
}

}  // namespace

std::filesystem::path ImagePath(int adId) {
    return Folder() / ("image" + std::to_string(adId) + ".png");
}

std::filesystem::path VideoPath(int adId) {
    return Folder() / ("video" + std::to_string(adId) + ".mp4");
}

bool Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

bool Read(const std::filesystem::path& file, std::string* bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return !bytes->empty();
}

bool Write(const std::filesystem::path& file, const std::string& bytes, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file lies in the same folder, so the rename need not cross file systems.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after the close, because buffered bytes may fail to reach the disk only then.
        if (!out) {
            std::filesystem::remove(part, ec);
            *error = "cannot write " + file.filename().string();
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        *error = "cannot store " + file.filename().string() + ": " + ec.message();
        return false;
    }
    // Passing the new file as the one to keep stops Prune from deleting what was just stored.
    Prune(file);
    return true;
}

void Remove(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

void Prune(const std::filesystem::path& keep) {
    struct File {
        std::filesystem::file_time_type time;
        std::filesystem::path path;
        std::uintmax_t size;
    };
    std::vector<File> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        const std::string name = entry.path().filename().string();
        // The 5 is the length of ".part": "video7.mp4.part" is tested as "video7.mp4", and .part
        // files of other names stay.
        if (name.ends_with(".part") && IsHouseFile(name.substr(0, name.size() - 5))) {
            std::filesystem::remove(entry.path(), ec);  // cut off by a crash
            continue;
        }
        if (!IsHouseFile(name)) continue;
        files.push_back({entry.last_write_time(ec), entry.path(), entry.file_size(ec)});
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return a.time > b.time;  // newest first
    });
    size_t count = 0;
    std::uintmax_t bytes = 0;
    for (const File& f : files) {
        const bool kept = f.path == keep;
        // A file that does not fit is not counted, so an older, smaller one may still stay: with
        // 40 MB kept of 48, a 10 MB file goes and a 5 MB one after it stays. The file to keep
        // passes regardless of the limits but uses up room for those after it.
        if (kept || (count < kMaxFiles && bytes + f.size <= kMaxBytes)) {
            ++count;
            bytes += f.size;
            continue;
        }
        qv::Log("house ads: pruned " + f.path.filename().string());
        std::filesystem::remove(f.path, ec);
        const std::string name = f.path.filename().string();
        int id = 0;
        // For "video12.mp4" parsing starts after the five letters and stops at the dot, giving 12.
        // A number too large for int fails to parse and leaves the list as it is.
        if (name.rfind("video", 0) == 0 &&
            std::from_chars(name.data() + 5, name.data() + name.size(), id).ec == std::errc())
            RemoveSaved(id);
    }
}

std::vector<int> SavedAds() {
    if (!Prefs::Has(PrefKeys::savedAds)) return {};
    const auto doc = nlohmann::json::parse(Prefs::Get(PrefKeys::savedAds), nullptr, false);
    std::vector<int> ids;
    if (!doc.is_array()) return ids;
    for (const auto& v : doc)
        if (v.is_number_integer()) ids.push_back(v.get<int>());
    return ids;
}

bool IsSaved(int adId) {
    const auto ids = SavedAds();
    return std::find(ids.begin(), ids.end(), adId) != ids.end();
}

void AddSaved(int adId) {
    auto ids = SavedAds();
    if (std::find(ids.begin(), ids.end(), adId) != ids.end()) return;
    ids.push_back(adId);
    StoreSaved(ids);
}

void RemoveSaved(int adId) {
    auto ids = SavedAds();
    const auto before = ids.size();
    std::erase(ids, adId);
    // Removing an id that is not listed writes nothing.
    if (ids.size() != before) StoreSaved(ids);
}

}  // namespace HouseAdFiles
