// DevAdFetcher: the client side of the development ad network on the reference server
// (`<server>/adnet/`, docs/dev-network.md), shared by both development networks. It asks the
// network for an advert, checks the answer, downloads the advert's media into a cache folder
// (written under a temporary name and renamed once whole; each file goes when the last copy of
// its advert does, and what an earlier run left goes with this run's first advert)
// and hands back an AdCreative that points at the local file.
//
// Main thread only; answers that arrive after the fetcher is gone are dropped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AdPresenter.h"

namespace qv {

class HttpClient;

class DevAdFetcher {
  public:
    static constexpr size_t kMaxMediaBytes = 16u << 20;

    struct Query {
        std::string network;  // "video" or "mobile"
        std::string format;   // "rewarded" or "interstitial"
        std::string slot;     // the placement or ad-unit id
        std::string app;      // the game or app id
        std::string device;   // a test device, empty when none
    };
    // The advert, or nothing with the reason ("no fill", or what went wrong).
    using Done = std::function<void(std::optional<AdCreative> creative, const std::string& why)>;

    DevAdFetcher(HttpClient& http, std::string serverBase, std::filesystem::path cacheDir);
    ~DevAdFetcher();
    DevAdFetcher(const DevAdFetcher&) = delete;
    DevAdFetcher& operator=(const DevAdFetcher&) = delete;

    bool configured() const { return !base_.empty(); }
    void Fetch(const Query& query, Done done);

    // The network's answer to an advert request: the advert with its media URL in `mediaPath`
    // (not yet downloaded), or nothing with the reason. Links that are not http or https are
    // refused (media) or dropped (click-through).
    static std::optional<AdCreative> ParseAnswer(std::string_view body, std::string* why);
    static bool IsWebUrl(std::string_view url);
    std::string AdUrl(const Query& query) const;

  private:
    void Download(AdCreative creative, Done done);
    std::optional<std::filesystem::path> Store(const std::string& bytes, bool video,
                                               std::string* why);
    void Prune();

    HttpClient& http_;
    std::string base_;
    std::filesystem::path cacheDir_;
    std::uint64_t stored_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
