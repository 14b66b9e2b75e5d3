// PictureDownload: fetches a player's picture from an address that came from the network (the
// backend's `profile_pic`, the social network's picture answer) and turns it into the PNG bytes
// the game keeps. Only http and https addresses are fetched; the answer must be a success of at
// most 1 MiB holding a PNG or JPEG picture. Anything else is "no picture" (logged), never an
// error shown to the player. Pictures are re-encoded as PNG, scaled down to at most 512 pixels
// across (the backend keeps PNG pictures of at most 1 MiB).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {
class Engine;
class ImageCodec;
}  // namespace qv

namespace PictureDownload {

inline constexpr std::size_t kMaxBytes = 1u << 20;
inline constexpr int kMaxSide = 512;
inline constexpr double kTimeoutSeconds = 30;

// Whether `url` is an absolute http or https address with a host and nothing that could
// change what is requested (spaces, control characters).
bool IsFetchable(std::string_view url);

// PNG bytes of the PNG or JPEG picture in `bytes`, or nothing when it is neither.
std::optional<std::string> ToPng(qv::ImageCodec* codec, std::string_view bytes);

// Downloads `url` with the engine's HTTP client and calls `done` on the main thread with the
// picture as PNG bytes, or with nothing. `done` is called exactly once: at once for an address
// that is not fetched, otherwise from a later frame. Callers guard their own lifetime.
void Fetch(qv::Engine& engine, const std::string& url,
           std::function<void(std::optional<std::string> png)> done);

}  // namespace PictureDownload
