// Token text conversion and the file's grid and pan splitting rules.
#include "Token.h"

namespace quorvelle::puzzlegen {

// Converts tokens to and from text. In the file form a two-digit number is led by '#', so 7 and 12
// are written "7#12" and can be split again without separators; the display form drops the mark.
// The splitters only cut text into pieces, and ParseToken decides whether a piece is a token.
std::string TokenText(Token token, TokenKind kind) {
    if (kind == TokenKind::Letters) return std::string(1, static_cast<char>(token));
    if (token < 10) return std::to_string(token);
    return "#" + std::to_string(token);
}

std::string TokenDisplay(Token token, TokenKind kind) {
    if (kind == TokenKind::Letters) return std::string(1, static_cast<char>(token));
    return std::to_string(token);
}

std::string WordDisplay(const std::vector<Token>& tokens, TokenKind kind) {
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The space keeps different number words apart: 1, 12 gives "1 12" and 11, 2 gives "11 2".
        if (kind == TokenKind::Numbers && i > 0) out += ' ';
        out += TokenDisplay(tokens[i], kind);
    }
    return out;
}

// "!7#12" becomes two cells, "7" marked as given and "12" not. Empty text gives an empty list, not
// an error.
std::optional<std::vector<GridTextCell>> SplitGridText(std::string_view text, std::string* error) {
    std::vector<GridTextCell> cells;
    std::size_t i = 0;
    while (i < text.size()) {
        GridTextCell cell;
        if (text[i] == '!') {
            cell.given = true;
            ++i;
            if (i >= text.size()) {
                if (error) *error = "grid text ends right after a '!'";
                return std::nullopt;
            }
        }
        if (text[i] == '#') {
            // Two characters must follow the '#', so "#1" at the end is an error.
            if (i + 2 >= text.size()) {
                if (error) *error = "grid text ends inside a '#' token";
                return std::nullopt;
            }
            cell.text = std::string(text.substr(i + 1, 2));
            i += 3;
        } else {
            cell.text = std::string(1, text[i]);
            ++i;
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// Here '!' has no special meaning; it becomes a piece that ParseToken refuses.
std::optional<std::vector<std::string>> SplitPanText(std::string_view text, std::string* error) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '#') {
            if (i + 2 >= text.size()) {
                if (error) *error = "pan text ends inside a '#' token";
                return std::nullopt;
            }
            tokens.emplace_back(text.substr(i + 1, 2));
            i += 3;
        } else {
            tokens.emplace_back(1, text[i]);
            ++i;
        }
    }
    return tokens;
}

std::optional<Token> ParseToken(std::string_view text, TokenKind kind) {
    if (kind == TokenKind::Letters) {
        if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') return Token{text[0]};
        return std::nullopt;
    }
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() == 1 && digit(text[0])) return Token{text[0] - '0'};
    // A leading zero is refused, so each number from 0 to 99 has one spelling: "7" parses and "07"
    // does not.
    if (text.size() == 2 && digit(text[0]) && digit(text[1]) && text[0] != '0')
        return Token{(text[0] - '0') * 10 + (text[1] - '0')};
    return std::nullopt;
}

}  // namespace quorvelle::puzzlegen
