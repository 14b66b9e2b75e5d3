// Tokenising of grid and pan texts.
#include "crossword/PuzzleTokens.h"

#include <charconv>

namespace PuzzleTokens {

// Splits grid and pan texts into tokens of whole UTF-8 characters and reads strict decimal
// integers. CharLength measures one character, ReadToken builds one token with it and moves the
// position on, and both tokenisers loop over ReadToken. They clear their output first and append
// as they go, so after a false return it still holds the tokens read up to the failure.
size_t CharLength(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF begin no valid sequence and keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut short, here or by a wrong continuation byte below, counts as one byte, so a
    // reader still moves forward.
    if (pos + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) return 1;
    return length;
}

namespace {

// Reads the token at `pos` with the "#" rule; false when a "#" lacks its two characters.
bool ReadToken(std::string_view text, size_t& pos, std::string& token) {
    const size_t length = CharLength(text, pos);
    if (length == 1 && text[pos] == '#') {
        size_t end = pos + 1;
        for (int k = 0; k < 2; ++k) {
            if (end >= text.size()) return false;
            end += CharLength(text, end);
        }
        // The two characters are taken literally: "#!AB" gives the token "!A" and leaves `pos` at
        // "B".
        token.assign(text.substr(pos + 1, end - pos - 1));
        pos = end;
        return true;
    }
    token.assign(text.substr(pos, length));
    pos += length;
    return true;
}

}  // namespace

bool TokeniseGrid(std::string_view text, GridTokens& out, std::string* error, int maxTokens) {
    out.tokens.clear();
    out.given.clear();
    bool marked = false;
    std::string token;
    for (size_t pos = 0; pos < text.size();) {
        // Repeated marks collapse: "!!A" is one given token "A".
        if (text[pos] == '!') {  // marks the next token as a given letter
            marked = true;
            ++pos;
            continue;
        }
        if (!ReadToken(text, pos, token)) {
            if (error) *error = "the grid text ends inside a \"#\" token";
            return false;
        }
        // Tested before the token is added, so exactly `maxTokens` tokens pass and the next one
        // fails.
        if (static_cast<int>(out.tokens.size()) >= maxTokens) {
            if (error)
                *error = "the grid text holds more than " + std::to_string(maxTokens) + " tokens";
            return false;
        }
        out.tokens.push_back(token);
        out.given.push_back(marked);
        marked = false;
    }
    if (marked) {
        if (error) *error = "the grid text ends right after a \"!\"";
        return false;
    }
    return true;
}

bool TokenisePan(std::string_view text, std::vector<std::string>& out, std::string* error) {
    out.clear();
    std::string token;
    // Reading stops at the tenth token, so a cut-off "#" after it goes unnoticed.
    for (size_t pos = 0; pos < text.size() && out.size() < kPanTokens;) {
        if (!ReadToken(text, pos, token)) {
            if (error) *error = "the pan text ends inside a \"#\" token";
            return false;
        }
        out.push_back(token);
    }
    return true;
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // from_chars accepts a leading minus but no plus. "+-5" was already refused by the digit
    // check.
    if (text[0] == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow ends here: 2147483647 is read, 2147483648 gives no value.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace PuzzleTokens
