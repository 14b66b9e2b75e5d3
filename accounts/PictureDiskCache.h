// PictureDiskCache: players' pictures kept on disk in the data folder (<data>/pictures/<id>.png),
// so that they show offline and after a restart. Bounded: beyond `maxPictures` files the least
// recently used ones go. Files are written whole (staged and renamed), so a crash leaves either
// the old picture or the new one; a file that is not a PNG of at most 1 MiB is treated as absent
// and removed. An empty folder path disables the cache. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class PictureDiskCache {
  public:
    static constexpr std::size_t kMaxPictures = 200;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    explicit PictureDiskCache(std::filesystem::path folder, std::size_t maxPictures = kMaxPictures);

    bool enabled() const { return !folder_.empty(); }

    // The PNG bytes kept for `userId`; reading marks the picture as recently used.
    std::optional<std::string> Load(std::int32_t userId);
    // Keeps `png` for `userId` (replacing what was kept), then trims the cache to its bound.
    void Save(std::int32_t userId, std::string_view png);
    void Forget(std::int32_t userId);
    // Pictures on disk now.
    std::size_t Count() const;

  private:
    std::filesystem::path FileFor(std::int32_t userId) const;
    void Trim();

    std::filesystem::path folder_;
    std::size_t maxPictures_;
};
