// House-ad manifest loading.
#include "server/AdCatalog.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace quorvelle::server {

// Reads the ad manifest into a list and answers lookups in it by id and by file name. Load accepts
// an entry only after checking its id, its file name and that the file exists, and uses Find on
// the entries read so far to detect a repeated id. MediaPath returns a path only for a listed
// name. Find returns a pointer into the vector, so another Load would invalidate it.
bool AdCatalog::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool AdCatalog::Load(const std::filesystem::path& adsDir, std::string* error) {
    ads_.clear();
    dir_ = adsDir;
    if (adsDir.empty()) return true;
    const auto manifest = adsDir / "ads.json";
    std::ifstream in(manifest);
    if (!in) {
        *error = "cannot read the house-ad manifest " + manifest.string();
        return false;
    }
    // The last argument turns off parse exceptions; broken JSON comes back as a discarded value,
    // which the next line tests first.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array()) {
        *error = manifest.string() + " is not a manifest ({\"ads\":[...]})";
        return false;
    }
    for (const auto& entry : doc["ads"]) {
        HouseAd ad;
        try {
            ad.id = entry.at("custom_ad_id").get<std::int64_t>();
            ad.customerId = entry.value("customer_id", std::int64_t{0});
            ad.adType = entry.value("ad_type", 1);
            ad.websiteLink = entry.value("website_link", std::string());
            ad.file = entry.at("file").get<std::string>();
        } catch (const nlohmann::json::exception& e) {
            *error = manifest.string() + ": an entry is malformed (" + e.what() + ")";
            return false;
        }
        // The upper limit equals INT32_MAX, the largest customAdId that AdService::Count accepts,
        // so each loaded ad can be counted.
        if (ad.id <= 0 || ad.id > 2147483647 || !IsPlainFileName(ad.file) || Find(ad.id)) {
            *error = manifest.string() + ": ad " + std::to_string(ad.id) +
                     " needs a unique positive id and a plain file name";
            return false;
        }
        if (!std::filesystem::is_regular_file(adsDir / ad.file)) {
            *error = manifest.string() + ": the file " + ad.file + " is missing";
            return false;
        }
        // Entries accepted before a bad one stay in the list, so callers must look at the result
        // of Load.
        ads_.push_back(std::move(ad));
    }
    return true;
}

const HouseAd* AdCatalog::Find(std::int64_t id) const {
    for (const auto& ad : ads_)
        if (ad.id == id) return &ad;
    return nullptr;
}

std::optional<std::filesystem::path> AdCatalog::MediaPath(std::string_view fileName) const {
    for (const auto& ad : ads_)
        if (ad.file == fileName) return dir_ / ad.file;
    return std::nullopt;
}

}  // namespace quorvelle::server
