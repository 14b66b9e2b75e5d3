// Fetching and re-encoding players' pictures.
#include "accounts/PictureDownload.h"

#include <cctype>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"

namespace PictureDownload {
namespace {

// Turns a picture address into PNG bytes in three steps: check the address, download it, then
// decode, shrink and re-encode the answer. Failure at any step reaches the caller as an empty
// optional through the same callback. The prefix test lowers the text but not the prefix, so
// prefixes must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsFetchable(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/' || url.size() > 2048) return false;
    // Read as unsigned, bytes from 0x80 up pass; as signed values they would be negative and fall
    // under the space test.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

std::optional<std::string> ToPng(qv::ImageCodec* codec, std::string_view bytes) {
    if (!codec) {
        qv::Log("picture: this build cannot read pictures");
        return std::nullopt;
    }
    std::optional<qv::RgbaImage> image = codec->Decode(bytes);
    if (!image) return std::nullopt;
    // Scaled before encoding, so the PNG is made from the smaller picture.
    std::string png = codec->EncodePng(qv::ScaledToFit(*image, kMaxSide));
    if (png.empty()) return std::nullopt;
    return png;
}

void Fetch(qv::Engine& engine, const std::string& url,
           std::function<void(std::optional<std::string>)> done) {
    // This path calls done before Fetch returns, so a caller must have its state ready before the
    // call.
    if (!IsFetchable(url)) {
        qv::Log("picture: not fetched, the address is not http or https");
        done(std::nullopt);
        return;
    }
    qv::PlatformExtras* extras = engine.extras();
    // May be null, which ToPng turns into "no picture". The callback holds the plain pointer, so
    // the codec must still exist when the answer arrives.
    qv::ImageCodec* codec = extras ? extras->images : nullptr;
    engine.http().Download(
        url, kTimeoutSeconds, kMaxBytes, [codec, done](const qv::HttpResponse& r) {
            // A filled error text counts as failure even with a 2xx status, and redirects or other
            // statuses outside 200 to 299 are failures too.
            if (r.networkError || r.httpError || !r.error.empty() || r.status < 200 ||
                r.status > 299) {
                qv::Log("picture download failed: " +
                        (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
                done(std::nullopt);
                return;
            }
            std::optional<std::string> png = ToPng(codec, r.body);
            if (!png) qv::Log("picture: the answer is not a PNG or JPEG picture");
            done(std::move(png));
        });
}

}  // namespace PictureDownload
