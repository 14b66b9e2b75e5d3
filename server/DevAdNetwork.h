// The development ad network that stands in for the two ad networks' SDKs: it answers advert
// requests from the "network" list of the ads folder's manifest and serves those files, under
// /adnet/ (docs/dev-network.md). Its settings decide every outcome a test or a developer wants
// to see: how many requests are filled, how many media downloads (its own and the house ads')
// come back broken, after how many seconds an advert may be skipped, and which house ads
// `customAd.get` lists. Settings start from QUORVELLE_DEV_ADS ("fill=50,skip=-1,house=none")
// and change at run time through POST /adnet/settings from the loopback address.
//
// The answers are plain values (status, type, body), so any HTTP front end can serve them.
// Thread-safe: requests arrive on the server's workers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvelle::server {

struct DevAdSettings {
    int fill = 100;   // percent of advert requests answered with an advert
    int failure = 0;  // percent of media downloads answered with broken bytes
    double skip = 5;  // seconds before an advert may be skipped; below 0 never
    bool allHouseAds = true;
    std::set<std::int64_t> houseAds;  // the house ads listed when not all of them
};

struct NetworkAdvert {
    std::string id;
    bool video = true;
    std::string file;
    std::string click;
};

class DevAdNetwork {
  public:
    using Params = std::multimap<std::string, std::string>;
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };

    DevAdNetwork();

    // Reads the "network" list of `adsDir`/ads.json (an empty folder: no adverts).
    bool Load(const std::filesystem::path& adsDir, std::string* error);

    // GET /adnet/ad?network=video|mobile&format=rewarded|interstitial&slot=&app=[&device=]
    Answer Advert(const Params& params, const std::string& baseUrl);
    // GET /adnet/media/<file>
    Answer Media(const std::string& file);
    // GET (read) or POST (change; loopback callers only) /adnet/settings
    Answer Settings(const Params& params, bool change, bool fromLoopback);

    // Whether customAd.get lists the house ad `id`.
    bool ListsHouseAd(std::int64_t id) const;
    // Whether the next media download is to come back broken (counts the download).
    bool NextMediaBroken();
    // `bytes` cut short, as a broken download looks.
    static std::string Broken(const std::string& bytes);

    // Applies "key=value,key=value" (the environment form); false with a reason.
    bool Apply(const std::string& text, std::string* error);
    DevAdSettings settings() const;

  private:
    bool Set(const std::string& key, const std::string& value, DevAdSettings& into,
             std::string* error) const;
    static bool Due(int percent, std::uint64_t count);
    std::string SettingsJson() const;

    mutable std::mutex mutex_;
    DevAdSettings settings_;
    std::filesystem::path dir_;
    std::vector<NetworkAdvert> adverts_;
    std::uint64_t requests_ = 0;
    std::uint64_t downloads_ = 0;
    std::uint64_t served_ = 0;
};

}  // namespace quorvelle::server
