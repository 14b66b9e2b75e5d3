// RFC 3986 percent-encoding and the UTF-8 check behind it.
#include "backend/PercentEncoding.h"

#include <stdexcept>

namespace com::Quorvelle::RESTApi {
namespace {

// The comparisons use fixed ASCII ranges, so the result does not depend on the locale, as isalnum
// would.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The top two bits must be 10, which admits exactly 0x80 to 0xBF.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;  // bounds of the second byte (Unicode table 3-7)
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so they end in the last branch,
        // along with stray continuation bytes and 0xF5 to 0xFF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;   // no overlong forms
            if (b0 == 0xED) high = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;   // no overlong forms
            if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        // This must come before text[i + 1] is read. For a text of just E2 82, length is 3 and 0 +
        // 3 > 2, so the cut-off sequence is refused.
        if (i + length > text.size()) return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b1 < low || b1 > high) return false;
        for (size_t k = 2; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        i += length;
    }
    return true;
}

std::string PercentEncode(std::string_view value) {
    if (!IsWellFormedUtf8(value))
        throw std::invalid_argument("a parameter value is not well-formed UTF-8 text");
    // Indexed by one half of a byte: 0xC3 gives 12 and 3, hence "%C3", and é (C3 A9) becomes
    // "%C3%A9".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the loop does not reallocate.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Where char is signed, bytes from 0x80 up would be negative and c >> 4 would index before
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace com::Quorvelle::RESTApi
