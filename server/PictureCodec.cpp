// PNG decode and re-encode through libpng's simplified API.
#include "server/PictureCodec.h"

#include <png.h>

#include <vector>

namespace quorvelle::server {

// Goes through raw pixels: the header is read and checked, the image decoded to RGBA, and a new
// PNG written from those pixels alone. A caller may pass a null `why`; the text then lands in a
// local string.
std::optional<std::string> CleanPicture(std::string_view bytes, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *why = "not a PNG picture";
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        // A successful begin keeps read state in `image`, which has to be released here since the
        // finishing read is never reached.
        png_image_free(&image);
        *why = "the picture is larger than " + std::to_string(kMaxPictureSide) + " x " +
               std::to_string(kMaxPictureSide);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format set just above, at most 1024 x 1024 x 4 = 4194304 bytes.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        *why = "the PNG picture is damaged";
        return std::nullopt;
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = image.width;
    out.height = image.height;
    out.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A macro that takes the address of `size` itself; it encodes once just to measure.
    if (!png_image_write_get_memory_size(out, size, 0, pixels.data(), 0, nullptr)) {
        *why = "the picture cannot be encoded";
        return std::nullopt;
    }
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&out, encoded.data(), &size, 0, pixels.data(), 0, nullptr)) {
        *why = "the picture cannot be encoded";
        return std::nullopt;
    }
    encoded.resize(size);
    return encoded;
}

}  // namespace quorvelle::server
