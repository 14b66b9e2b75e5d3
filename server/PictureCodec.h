// Uploaded profile pictures are never stored as sent: they are decoded (libpng, with the
// dimensions capped before any pixel is read) and written afresh as a plain RGBA PNG, so what
// the server later serves is a picture and nothing else, whatever bytes came in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvelle::server {

inline constexpr int kMaxPictureSide = 1024;

// The re-encoded PNG, or nullopt with `*why` set when `bytes` are not a PNG picture of at most
// kMaxPictureSide x kMaxPictureSide.
std::optional<std::string> CleanPicture(std::string_view bytes, std::string* why);

}  // namespace quorvelle::server
