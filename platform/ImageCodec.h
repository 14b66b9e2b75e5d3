// ImageCodec: what the game expects of picture decoding and encoding. Players' pictures arrive as
// PNG or JPEG bytes from the network; the game keeps and uploads them as PNG. Decoding refuses
// what it cannot read and pictures too large to be a player's picture, so a hostile file costs
// neither memory nor a crash. Synchronous; main thread (pictures are small).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Straight-alpha RGBA pixels, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    bool valid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
};

class ImageCodec {
  public:
    // Pictures wider or taller than this are refused before they are decoded.
    static constexpr int kMaxSide = 4096;

    virtual ~ImageCodec() = default;

    // PNG or JPEG bytes to pixels; nothing when the bytes are neither, are damaged, or describe a
    // picture larger than kMaxSide on a side.
    virtual std::optional<RgbaImage> Decode(std::string_view bytes) = 0;
    // PNG bytes of `image`; empty when the image is not valid.
    virtual std::string EncodePng(const RgbaImage& image) = 0;
};

// `image` scaled down (by averaging) so that neither side exceeds `maxSide`, keeping its aspect;
// an image already small enough is returned as it is.
RgbaImage ScaledToFit(const RgbaImage& image, int maxSide);

}  // namespace qv
