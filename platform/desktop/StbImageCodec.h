// StbImageCodec: the picture codec of the desktop and headless builds, on stb's PNG and JPEG
// readers and its PNG writer with zlib's deflate (kept private to one translation unit). Only PNG
// and JPEG are read; a picture's size is checked from its header before any pixel is decoded.
#pragma once

#include "platform/ImageCodec.h"

namespace qv {

class StbImageCodec final : public ImageCodec {
  public:
    std::optional<RgbaImage> Decode(std::string_view bytes) override;
    std::string EncodePng(const RgbaImage& image) override;
};

}  // namespace qv
