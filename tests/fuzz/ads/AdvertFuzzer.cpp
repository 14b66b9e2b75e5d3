// Feeds arbitrary bytes to what reads adverts from outside: the MP4 outline the headless player
// judges files by and the development ad network's answer (pictures have a fuzz target of their
// own).
// Nothing may crash, hang or leak; what is refused says why.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/DevAdFetcher.h"
#include "platform/Mp4Info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const auto outline = qv::ReadMp4Outline(bytes, &why)) {
        if (outline->durationSeconds < 0) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    why.clear();
    if (const auto creative = qv::DevAdFetcher::ParseAnswer(bytes, &why)) {
        if (!qv::DevAdFetcher::IsWebUrl(creative->mediaPath)) __builtin_trap();
        if (!creative->clickUrl.empty() && !qv::DevAdFetcher::IsWebUrl(creative->clickUrl))
            __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}
