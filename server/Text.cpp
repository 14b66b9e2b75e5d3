// Strict parsing and UTF-8 checks used by request validation and logging.
#include "server/Text.h"

#include <ctime>
#include <limits>

namespace quorvelle::server {

// Checks and converts text at the server's edges: strict numbers, displayable UTF-8, and escaped
// forms for URLs and log lines. The parsers accept the whole text or nothing and report failure as
// an empty optional, without exceptions. ParseWholeSeconds relies on ParseInt for its whole part,
// and LogSafe is a wrapper around AppendLogSafe. The functions keep no state between calls.
std::optional<std::int64_t> ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Refuses a lone "-" and more than 19 digits, the length of the largest int64. Leading zeros
    // count towards that length.
    if (i == text.size() || text.size() - i > 19) return std::nullopt;
    // Accumulate as a negative number so that INT64_MIN fits.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, so the next line cannot overflow. With -922337203685477580 so
        // far, a digit 8 gives exactly INT64_MIN, while for 9 the bound becomes
        // -922337203685477579 and the text is refused.
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so 9223372036854775808 without a sign is refused
        // before the negation.
        if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<std::int64_t> ParseWholeSeconds(std::string_view text) {
    const auto dot = text.find('.');
    // Without a dot, find returns npos and substr takes the whole text.
    std::string_view whole = text.substr(0, dot);
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        // The fraction is only checked, for 1 to 9 digits, and then dropped. That truncates toward
        // zero: "34.50" gives 34 and "-1.9" gives -1.
        if (fraction.empty() || fraction.size() > 9) return std::nullopt;
        for (char c : fraction)
            if (c < '0' || c > '9') return std::nullopt;
        if (whole == "-" || whole.empty()) return std::nullopt;
    }
    // The limit of 12 characters includes the sign, so a negative value has at most 11 digits.
    if (whole.size() > 12) return std::nullopt;
    auto value = ParseInt(whole);
    if (!value) return std::nullopt;
    return value;
}

bool IsCleanUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // The lead byte's high bits tell how many continuation bytes follow, and its low bits
        // start the code point. For E2 82 AC, two bytes follow and the value grows from 0x2 to
        // 0x82 to 0x20AC.
        if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The text must still hold all the continuation bytes, otherwise the loop below would read
        // past its end.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        // These controls take two bytes in UTF-8, so the single-byte test above does not catch
        // them.
        if (cp >= 0x80 && cp < 0xa0) return false;  // C1 controls
        i += extra + 1;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, since every code point has exactly one of
// those. It does not validate, so the result is a code point count only for text that is well
// formed.
std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // The cast matters where char is signed: a negative value would give a wrong index into
        // the hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string LogSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendLogSafe(out, text);
    return out;
}

// Copies printable runs in one piece and interrupts them only for a byte to escape. A space is
// escaped too, so a value stays one word in the log: "a b" becomes "a%20b".
void AppendLogSafe(std::string& out, std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::size_t plain = 0;  // start of the run of printable bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x21 && c < 0x7f) continue;
        out.append(text.data() + plain, i - plain);
        const char escaped[3] = {'%', hex[c >> 4], hex[c & 15]};
        out.append(escaped, 3);
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

std::string FormatUtc(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    // gmtime_r fills a local struct, so concurrent callers do not share a result buffer as they
    // would with gmtime.
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace quorvelle::server
