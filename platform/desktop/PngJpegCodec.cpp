// PNG decoding with libpng's simplified reader, JPEG decoding with TurboJPEG, PNG encoding with
// stb's writer (the deflate is zlib's).
#include "platform/desktop/PngJpegCodec.h"

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

bool IsPng(std::string_view b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

bool SizeAllowed(long width, long height) {
    return width > 0 && height > 0 && width <= ImageCodec::kMaxSide &&
           height <= ImageCodec::kMaxSide;
}

std::optional<RgbaImage> DecodePng(std::string_view bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // The simplified reader reports every fault through its return value, never by a jump.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    std::unique_ptr<png_image, void (*)(png_image*)> release(&png, png_image_free);
    if (!SizeAllowed(png.width, png.height)) return std::nullopt;
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) || !image.valid())
        return std::nullopt;
    return image;
}

std::optional<RgbaImage> DecodeJpeg(std::string_view bytes) {
    std::unique_ptr<void, int (*)(tjhandle)> jpeg(tjInitDecompress(), tjDestroy);
    if (!jpeg) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto length = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(jpeg.get(), data, length, &width, &height, &subsampling,
                            &colourspace) != 0 ||
        !SizeAllowed(width, height))
        return std::nullopt;
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A progressive picture with endless scans would take endless time: the scan count is capped.
    if (tjDecompress2(jpeg.get(), data, length, image.pixels.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(jpeg.get()) != TJERR_WARNING)  // a warning still leaves a whole picture
        return std::nullopt;
    return image;
}

void AppendTo(void* context, void* data, int size) {
    if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

std::optional<RgbaImage> PngJpegCodec::Decode(std::string_view bytes) {
    // Only the two formats a picture may come in.
    if (IsPng(bytes)) return DecodePng(bytes);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes);
    return std::nullopt;
}

std::string PngJpegCodec::EncodePng(const RgbaImage& image) {
    std::string png;
    if (!image.valid() || image.width > kMaxSide || image.height > kMaxSide) return png;
    if (!stbi_write_png_to_func(&AppendTo, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4))
        png.clear();
    return png;
}

}  // namespace qv
