// The house ads of the server's ads folder: a manifest "ads.json" plus the image and video files
// it names, which the server serves under /ads/. Loaded once at start; read-only afterwards.
//
// Manifest: {"ads":[{"custom_ad_id":1,"customer_id":7,"ad_type":1,
//                    "website_link":"https://example.org","file":"banner.png"}, ...]}
// ad_type 1 is an image ad, any other value a video ad. "file" is a plain file name inside the
// folder (letters, digits, '.', '_', '-'; no path).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::server {

struct HouseAd {
    std::int64_t id = 0;
    std::int64_t customerId = 0;
    int adType = 1;
    std::string websiteLink;
    std::string file;
};

class AdCatalog {
  public:
    // Loads `adsDir`/ads.json; an empty `adsDir` means no house ads. Returns false with a reason
    // when the manifest is unreadable or names a file that is not a plain name in the folder.
    bool Load(const std::filesystem::path& adsDir, std::string* error);

    const std::vector<HouseAd>& ads() const { return ads_; }
    const HouseAd* Find(std::int64_t id) const;
    // The path of a served media file, only for names the manifest lists.
    std::optional<std::filesystem::path> MediaPath(std::string_view fileName) const;

    static bool IsPlainFileName(std::string_view name);

  private:
    std::filesystem::path dir_;
    std::vector<HouseAd> ads_;
};

}  // namespace quorvelle::server
