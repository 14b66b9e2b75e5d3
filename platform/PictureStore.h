// PictureStore: pictures the game obtains while it runs (players' pictures), kept as PNG bytes
// under sprite names that start with "photo:". A node shows one by putting its name in
// `visual.sprite`; the desktop renderer reads the bytes from here, headless runs only carry the
// name. Each Set gives the name a new revision, so a renderer's cache notices a changed picture.
//
// Owned by the app wiring and handed to the game through PlatformExtras. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qv {

class PictureStore {
  public:
    static constexpr std::string_view kPrefix = "photo:";

    struct Entry {
        std::string png;
        std::uint64_t revision = 0;
    };

    // Whether `sprite` names a picture of this kind (whether or not it is stored yet).
    static bool IsStoredName(std::string_view sprite) {
        return sprite.substr(0, kPrefix.size()) == kPrefix;
    }

    // Stores `png` under `name` (which must start with kPrefix); the same bytes again change
    // nothing.
    void Set(const std::string& name, std::string png);
    void Remove(std::string_view name);
    // The entry of `name`, or null.
    const Entry* Find(std::string_view name) const;
    size_t size() const { return entries_.size(); }

  private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::uint64_t lastRevision_ = 0;
};

}  // namespace qv
