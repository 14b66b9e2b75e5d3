// Pictures as they come from the network: any bytes through the codec's decoder, the scaling and
// the PNG encoder that keep a player's picture. Nothing may crash, and whatever comes out must be
// a PNG that reads back at the size it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accounts/PictureDownload.h"
#include "platform/desktop/PngJpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qv::PngJpegCodec codec;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto png = PictureDownload::ToPng(&codec, bytes)) {
        const auto again = codec.Decode(*png);
        if (!again || again->width > PictureDownload::kMaxSide ||
            again->height > PictureDownload::kMaxSide)
            std::abort();
    }
    return 0;
}
