// PNG and JPEG decoding and PNG encoding with stb (the encoder's deflate is zlib's).
#include "platform/desktop/StbImageCodec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <zlib.h>

namespace {
// PNG's deflate through zlib: several times faster than stb's own for the same size.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), 3) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace qv {
namespace {

static_assert(STBI_MAX_DIMENSIONS == ImageCodec::kMaxSide);

bool IsPng(std::string_view b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Every chunk of a PNG lies inside the bytes given. stb sizes its buffer from a chunk's declared
// length before reading it, so a few bytes claiming a huge chunk would cost a 2 GiB allocation.
bool PngChunksFit(std::string_view b) {
    size_t at = 8;                 // after the signature
    while (b.size() - at >= 12) {  // length, type, data, CRC
        const auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i]));
        };
        const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length > b.size() - at - 12) return false;
        if (b.compare(at + 4, 4, "IEND") == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;  // no IEND: cut short
}

bool IsJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

void AppendTo(void* context, void* data, int size) {
    if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

std::optional<RgbaImage> StbImageCodec::Decode(std::string_view bytes) {
    // Only the two formats a picture may come in; stb would guess at anything else.
    if (bytes.size() > static_cast<size_t>(INT_MAX) || (!IsPng(bytes) && !IsJpeg(bytes)))
        return std::nullopt;
    if (IsPng(bytes) && !PngChunksFit(bytes)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels.get(),
                        pixels.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return image;
}

std::string StbImageCodec::EncodePng(const RgbaImage& image) {
    std::string png;
    if (!image.valid() || image.width > kMaxSide || image.height > kMaxSide) return png;
    if (!stbi_write_png_to_func(&AppendTo, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4))
        png.clear();
    return png;
}

}  // namespace qv
