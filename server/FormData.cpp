// URL-encoded and multipart form parsing.
#include "server/FormData.h"

#include <algorithm>
#include <cctype>

namespace quorvelle::server {
namespace {

// Letters of either case count, so a and A both give 10; -1 marks any other character, which lets
// UrlDecodeInto test for a digit with >= 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // std::tolower is undefined for negative values, which bytes from 0x80 up have where char is
    // signed, hence the casts.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The value of `key` in "form-data; name=\"a\"; filename=\"b\"" (quoted or bare).
std::string AttributeOf(std::string_view header, std::string_view key) {
    // Walks the items between semicolons and returns the first whose key matches, passing over
    // items without '=' such as the leading form-data. A missing key and an empty value both come
    // back as an empty string.
    std::size_t at = 0;
    while (at < header.size()) {
        const auto semi = header.find(';', at);
        std::string_view item =
            Trim(header.substr(at, semi == std::string_view::npos ? semi : semi - at));
        at = semi == std::string_view::npos ? header.size() : semi + 1;
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        // Equal length plus a matching prefix compares the whole key without regard to case, so
        // name*=x is not taken for name.
        if (Trim(item.substr(0, eq)).size() != key.size() ||
            !StartsWithNoCase(Trim(item.substr(0, eq)), key))
            continue;
        std::string_view value = Trim(item.substr(eq + 1));
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

}  // namespace

std::string UrlDecode(std::string_view text) {
    std::string out;
    UrlDecodeInto(text, out);
    return out;
}

void UrlDecodeInto(std::string_view text, std::string& out) {
    // Clearing comes before reading, so text must not be a view into out.
    out.clear();
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '%' || c == '+'; })) {
        out.assign(text.data(), text.size());
        return;
    }
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present and hex, otherwise the percent sign is copied as it is: %4
        // and %zz stay, while %41 gives 4 * 16 + 1 = 65, an A.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
}

void ParseUrlEncoded(std::string_view text, FormPairs& out) {
    // Splitting at & and = comes before decoding, so an escaped separator stays part of its text:
    // a=1%262&b gives a with 1&2, and b with an empty value.
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        std::string key = UrlDecode(pair.substr(0, eq));
        if (!key.empty())
            out.emplace_back(std::move(key), eq == std::string_view::npos
                                                 ? std::string()
                                                 : UrlDecode(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
}

bool ParseMultipart(std::string_view contentType, std::string_view body,
                    std::vector<MultipartPart>& out) {
    if (!StartsWithNoCase(Trim(contentType), "multipart/form-data")) return false;
    const std::string boundary = AttributeOf(contentType, "boundary");
    if (boundary.empty() || boundary.size() > 200) return false;
    const std::string delimiter = "--" + boundary;
    // Parts collect here and move to out only after the closing delimiter, so a malformed later
    // part leaves out as it was.
    std::vector<MultipartPart> parts;

    auto at = body.find(delimiter);
    if (at == std::string_view::npos) return false;
    // Each round of the loop starts with at just behind a delimiter: two dashes there end the
    // body, a line break opens another part.
    at += delimiter.size();
    for (;;) {
        if (body.substr(at, 2) == "--") break;  // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return false;
        at += 2;
        const auto headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) return false;
        MultipartPart part;
        std::string_view headers = body.substr(at, headersEnd - at);
        bool named = false;
        while (!headers.empty()) {
            const auto eol = headers.find("\r\n");
            const std::string_view line = headers.substr(0, eol);
            if (StartsWithNoCase(line, "content-disposition:")) {
                const std::string_view value = line.substr(20);
                part.name = AttributeOf(value, "name");
                part.filename = AttributeOf(value, "filename");
                named = !part.name.empty();
            }
            if (eol == std::string_view::npos) break;
            headers.remove_prefix(eol + 2);
        }
        if (!named) return false;
        const auto contentStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so content ends ahead of it.
        // A body cut off before its next delimiter is refused whole.
        const auto next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos) return false;
        part.content = std::string(body.substr(contentStart, next - contentStart));
        parts.push_back(std::move(part));
        at = next + 2 + delimiter.size();
    }
    for (auto& part : parts)
        out.push_back(std::move(part));
    return true;
}

}  // namespace quorvelle::server
