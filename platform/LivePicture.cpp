// The registry of live pictures by sprite name.
#include "platform/LivePicture.h"

#include <charconv>
#include <unordered_map>

#include "platform/ImageCodec.h"

namespace qv {
namespace {

// Lets a sprite name lead back to the picture object that owns the pixels. Each picture enters
// itself in this map when constructed and leaves it when destroyed, so the map's plain pointers
// own nothing and Find() returns null for a picture that is gone. Ids only count up, so an old
// name does not reach a newer picture.
std::unordered_map<std::uint64_t, LivePicture*>& Registry() {
    static std::unordered_map<std::uint64_t, LivePicture*> pictures;
    return pictures;
}

std::uint64_t nextId = 1;

}  // namespace

LivePicture::LivePicture() : id_(nextId++), name_("live:" + std::to_string(id_)) {
    Registry()[id_] = this;
}

LivePicture::~LivePicture() {
    Registry().erase(id_);
}

void LivePicture::Assign(int width, int height, std::vector<std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        // A size that does not match the pixel count empties the picture instead of keeping the
        // old one, and the version still moves.
        Clear();
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    Touch();
}

void LivePicture::Assign(const RgbaImage& image) {
    if (!image.valid()) {
        Clear();
        return;
    }
    std::uint32_t* out = Resize(image.width, image.height);
    const std::uint8_t* p = image.pixels.data();
    // Reorders RGBA bytes into one word: opaque red, bytes 255, 0, 0, 255, becomes 0xFFFF0000.
    for (size_t i = 0; i < pixels_.size(); ++i, p += 4)
        out[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                 (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    Touch();
}

// The version does not move here on success, because the pixels are yet to be written. The buffer
// may still hold old words, and the pointer lasts only until the picture is next resized, assigned
// or cleared.
std::uint32_t* LivePicture::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Clear();
        return nullptr;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return pixels_.data();
}

void LivePicture::Clear() {
    width_ = height_ = 0;
    pixels_.clear();
    Touch();
}

const LivePicture* LivePicture::Find(std::string_view sprite) {
    if (!IsLiveName(sprite)) return nullptr;
    sprite.remove_prefix(5);
    std::uint64_t id = 0;
    const auto [end, ec] = std::from_chars(sprite.data(), sprite.data() + sprite.size(), id);
    // The whole rest must be one number that fits the id: "live:", "live:12x" and an overflowing
    // number all find nothing.
    if (ec != std::errc() || end != sprite.data() + sprite.size()) return nullptr;
    const auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace qv
