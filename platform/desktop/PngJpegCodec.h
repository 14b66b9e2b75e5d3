// PngJpegCodec: the picture codec of the desktop and headless builds. PNG is read with libpng and
// JPEG with libjpeg-turbo, the decoders every browser-grade consumer of hostile pictures relies on;
// PNG is written with stb's writer over zlib's deflate (our own pixels only). A picture's size is
// checked from its header before any pixel is decoded. The libraries stay in one translation unit.
#pragma once

#include "platform/ImageCodec.h"

namespace qv {

class PngJpegCodec final : public ImageCodec {
  public:
    std::optional<RgbaImage> Decode(std::string_view bytes) override;
    std::string EncodePng(const RgbaImage& image) override;
};

}  // namespace qv
