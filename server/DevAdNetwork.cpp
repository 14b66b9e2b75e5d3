// Adverts, media and settings of the development ad network.
#include "server/DevAdNetwork.h"

#include "server/AccessLog.h"
#include "server/AdCatalog.h"
#include "server/Envelope.h"
#include "server/Text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quorvelle::server {
namespace {

DevAdNetwork::Answer Json(int status, const nlohmann::json& body) {
    return {status, "application/json", Dump(body)};
}

DevAdNetwork::Answer Error(int status, const std::string& message) {
    return Json(status, {{"error", message}});
}

std::optional<std::string> One(const DevAdNetwork::Params& params, const std::string& key) {
    if (params.count(key) != 1) return std::nullopt;
    return params.find(key)->second;
}

std::string MediaType(const std::string& name) {
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
    if (name.ends_with(".mp4")) return "video/mp4";
    return "application/octet-stream";
}

}  // namespace

DevAdNetwork::DevAdNetwork() {
    if (const char* text = std::getenv("QUORVELLE_DEV_ADS"); text && *text) {
        std::string error;
        if (!Apply(text, &error)) LogLine("QUORVELLE_DEV_ADS ignored: " + error);
    }
}

bool DevAdNetwork::Load(const std::filesystem::path& adsDir, std::string* error) {
    std::lock_guard lock(mutex_);
    adverts_.clear();
    dir_ = adsDir;
    if (adsDir.empty()) return true;
    std::ifstream in(adsDir / "ads.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return true;  // AdCatalog reports the manifest
    if (!doc.contains("network")) return true;
    if (!doc["network"].is_array()) {
        *error = "ads.json: \"network\" is not a list";
        return false;
    }
    for (const auto& entry : doc["network"]) {
        NetworkAdvert ad;
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() ||
            !entry.contains("file") || !entry["file"].is_string()) {
            *error = "ads.json: a network advert needs an \"id\" and a \"file\"";
            return false;
        }
        ad.id = entry["id"].get<std::string>();
        ad.file = entry["file"].get<std::string>();
        ad.video = entry.value("kind", std::string("video")) == "video";
        ad.click = entry.value("click", std::string());
        if (!AdCatalog::IsPlainFileName(ad.file) ||
            !std::filesystem::is_regular_file(adsDir / ad.file)) {
            *error = "ads.json: the network advert " + ad.id + " names no file of the folder";
            return false;
        }
        adverts_.push_back(std::move(ad));
    }
    return true;
}

bool DevAdNetwork::Due(int percent, std::uint64_t count) {
    // Spread evenly and repeatably: the n-th event is due when the running share steps up.
    return (count + 1) * static_cast<std::uint64_t>(percent) / 100 >
           count * static_cast<std::uint64_t>(percent) / 100;
}

DevAdNetwork::Answer DevAdNetwork::Advert(const Params& params, const std::string& baseUrl) {
    const auto network = One(params, "network");
    const auto format = One(params, "format");
    if (!network || (*network != "video" && *network != "mobile"))
        return Error(400, "network must be video or mobile");
    if (!format || (*format != "rewarded" && *format != "interstitial"))
        return Error(400, "format must be rewarded or interstitial");
    const auto slot = One(params, "slot");
    if (!slot || slot->empty() || slot->size() > 128 || !IsCleanUtf8(*slot))
        return Error(400, "slot names the placement or ad unit");
    std::lock_guard lock(mutex_);
    const std::uint64_t n = requests_++;
    if (!Due(settings_.fill, n)) return Json(200, {{"fill", false}, {"reason", "no fill"}});
    // Rewarded adverts are videos; interstitials may be pictures too.
    std::vector<const NetworkAdvert*> candidates;
    for (const auto& ad : adverts_)
        if (ad.video || *format == "interstitial") candidates.push_back(&ad);
    if (candidates.empty())
        return Json(200, {{"fill", false}, {"reason", "the network has no adverts"}});
    const NetworkAdvert& ad = *candidates[served_++ % candidates.size()];
    return Json(200, {{"fill", true},
                      {"ad",
                       {{"id", ad.id},
                        {"kind", ad.video ? "video" : "image"},
                        {"media", baseUrl + "/adnet/media/" + ad.file},
                        {"click", ad.click},
                        {"skip_after", settings_.skip},
                        {"show_seconds", 5}}}});
}

DevAdNetwork::Answer DevAdNetwork::Media(const std::string& file) {
    std::filesystem::path path;
    {
        std::lock_guard lock(mutex_);
        for (const auto& ad : adverts_)
            if (ad.file == file) path = dir_ / ad.file;
    }
    if (path.empty()) return Error(404, "no such advert media");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) return Error(404, "no such advert media");
    std::string body = bytes.str();
    if (NextMediaBroken()) body = Broken(body);
    return {200, MediaType(file), std::move(body)};
}

bool DevAdNetwork::NextMediaBroken() {
    std::lock_guard lock(mutex_);
    return Due(settings_.failure, downloads_++);
}

std::string DevAdNetwork::Broken(const std::string& bytes) {
    return bytes.substr(0, std::min<size_t>(64, bytes.size() / 4));
}

bool DevAdNetwork::ListsHouseAd(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    return settings_.allHouseAds || settings_.houseAds.count(id) > 0;
}

bool DevAdNetwork::Set(const std::string& key, const std::string& value, DevAdSettings& into,
                       std::string* error) const {
    auto percent = [&](int& field) {
        const auto n = ParseInt(value);
        if (!n || *n < 0 || *n > 100) {
            *error = key + " must be a whole number from 0 to 100";
            return false;
        }
        field = static_cast<int>(*n);
        return true;
    };
    if (key == "fill") return percent(into.fill);
    if (key == "failure") return percent(into.failure);
    if (key == "skip") {
        const auto n = ParseInt(value);
        if (!n || *n < -1 || *n > 60) {
            *error = "skip must be a whole number of seconds from -1 (never) to 60";
            return false;
        }
        into.skip = static_cast<double>(*n);
        return true;
    }
    if (key == "house") {
        into.houseAds.clear();
        into.allHouseAds = value == "all";
        if (value == "all" || value == "none") return true;
        std::stringstream list(value);
        for (std::string id; std::getline(list, id, ' ');) {
            const auto n = ParseInt(id);
            if (!n || *n <= 0) {
                *error = "house must be all, none or house-ad ids separated by spaces";
                return false;
            }
            into.houseAds.insert(*n);
        }
        return true;
    }
    *error = "unknown setting " + key + " (fill, failure, skip, house)";
    return false;
}

bool DevAdNetwork::Apply(const std::string& text, std::string* error) {
    DevAdSettings next = settings();
    std::stringstream in(text);
    for (std::string pair; std::getline(in, pair, ',');) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos) {
            *error = "expected key=value, not " + pair;
            return false;
        }
        if (!Set(pair.substr(0, eq), pair.substr(eq + 1), next, error)) return false;
    }
    std::lock_guard lock(mutex_);
    settings_ = next;
    return true;
}

DevAdSettings DevAdNetwork::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::string DevAdNetwork::SettingsJson() const {
    const DevAdSettings s = settings();
    nlohmann::json house = "all";
    if (!s.allHouseAds)
        house = s.houseAds.empty() ? nlohmann::json("none") : nlohmann::json(s.houseAds);
    return Dump({{"fill", s.fill}, {"failure", s.failure}, {"skip", s.skip}, {"house", house}});
}

DevAdNetwork::Answer DevAdNetwork::Settings(const Params& params, bool change, bool fromLoopback) {
    if (change) {
        if (!fromLoopback) return Error(403, "settings change only from this machine");
        DevAdSettings next = settings();
        for (const auto& [key, value] : params) {
            std::string error;
            if (params.count(key) != 1) return Error(400, key + " is given twice");
            if (!Set(key, value, next, &error)) return Error(400, error);
        }
        std::lock_guard lock(mutex_);
        settings_ = next;
    }
    return {200, "application/json", SettingsJson()};
}

}  // namespace quorvelle::server
