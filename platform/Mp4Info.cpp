// MP4 box walking: every box is a 32-bit big-endian size and a four-letter type; size 1 means a
// 64-bit size follows, size 0 runs to the end of the file.
#include "platform/Mp4Info.h"

#include <cstdint>

namespace qv {
namespace {

// Reads `bytes` bytes from offset `at`, most significant first: 00 00 02 58 gives 600. Callers
// check the range beforehand. The unsigned cast stops bytes of 0x80 and above from sign-extending
// over the higher bits.
std::uint64_t BigEndian(std::string_view b, size_t at, size_t bytes) {
    std::uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Both views point into the caller's buffer, so a Box must not outlive it. `body` excludes the
// header.
struct Box {
    std::string_view type;
    std::string_view body;
};

// The box at the start of `bytes`, and how long it is; nothing when it does not fit.
std::optional<Box> BoxAt(std::string_view bytes, size_t* length) {
    if (bytes.size() < 8) return std::nullopt;
    std::uint64_t size = BigEndian(bytes, 0, 4);
    size_t header = 8;
    if (size == 1) {
        if (bytes.size() < 16) return std::nullopt;
        size = BigEndian(bytes, 8, 8);
        header = 16;
    } else if (size == 0) {
        // The end is that of the view passed in, so inside "moov" such a box stops where "moov"
        // stops.
        size = bytes.size();
    }
    // The lower bound keeps the body length below from wrapping and makes both walking loops
    // advance by at least 8 bytes, so they terminate. Comparing in 64 bits comes before the
    // narrowing to size_t.
    if (size < header || size > bytes.size()) return std::nullopt;
    *length = static_cast<size_t>(size);
    return Box{bytes.substr(4, 4), bytes.substr(header, static_cast<size_t>(size) - header)};
}

std::optional<double> MovieDuration(std::string_view moov) {
    for (size_t at = 0; at < moov.size();) {
        size_t length = 0;
        const auto box = BoxAt(moov.substr(at), &length);
        if (!box) return std::nullopt;
        if (box->type == "mvhd") {
            const std::string_view b = box->body;
            if (b.empty()) return std::nullopt;
            const bool wide = b[0] == 1;
            // Version 1 stores its two timestamps and the duration in 8 bytes each, version 0 in
            // 4. The duration therefore ends at byte 32 (24 + 8) or 20 (16 + 4).
            const size_t need = wide ? 32 : 20;
            if (b.size() < need) return std::nullopt;
            const std::uint64_t scale = BigEndian(b, wide ? 20 : 12, 4);
            const std::uint64_t duration = BigEndian(b, wide ? 24 : 16, wide ? 8 : 4);
            // Duration counts units of 1/scale second: 3000 at scale 600 is 5 seconds. Zero would
            // make the division meaningless.
            if (scale == 0) return std::nullopt;
            return static_cast<double>(duration) / static_cast<double>(scale);
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Mp4Outline> ReadMp4Outline(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Mp4Outline> {
        if (error) *error = why;
        return std::nullopt;
    };
    Mp4Outline outline;
    bool first = true, movie = false;
    for (size_t at = 0; at < bytes.size();) {
        size_t length = 0;
        const auto box = BoxAt(bytes.substr(at), &length);
        if (!box) return fail("the file is cut short or its boxes are broken");
        if (first && box->type != "ftyp") return fail("not an MP4 file");
        first = false;
        if (box->type == "moov") {
            const auto duration = MovieDuration(box->body);
            if (!duration) return fail("the movie header is missing or broken");
            outline.durationSeconds = *duration;
            movie = true;
        } else if (box->type == "mdat") {
            outline.hasMediaData = !box->body.empty();
        }
        at += length;
    }
    // `first` is still set only if the loop never ran, that is, for empty input.
    if (first) return fail("the file is empty");
    if (!movie) return fail("the file has no movie header");
    if (!outline.hasMediaData) return fail("the file holds no media data");
    return outline;
}

}  // namespace qv
