// Mp4Info: reads the outline of an MP4 (ISO base media) file from its bytes: that it is one
// ("ftyp" first), its duration (the movie header "mvhd" inside "moov") and whether it carries
// its media data ("mdat"). The headless video player judges files with it; it never decodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Mp4Outline {
    double durationSeconds = 0;
    bool hasMediaData = false;
};

// The outline, or nothing (with a reason) for bytes that are not a whole MP4 file.
std::optional<Mp4Outline> ReadMp4Outline(std::string_view bytes, std::string* error);

}  // namespace qv
