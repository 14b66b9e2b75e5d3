// Generated profile pictures for the development social network: a coloured square (colour
// from the identity) with the first letter of the name in white, encoded as PNG or JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvelle::server {

enum class AvatarFormat { Png, Jpeg };

// The bytes of a `size` x `size` avatar (size clamped to 16..1024), PNG unless asked for JPEG
// (as a real network's photos often are).
std::string PaintAvatar(std::int64_t seed, std::string_view name, int size,
                        AvatarFormat format = AvatarFormat::Png);

// True when `bytes` start like a PNG file: the signature followed by an IHDR chunk with a
// non-zero width and height.
bool LooksLikePng(std::string_view bytes);

}  // namespace quorvelle::server
