// Cell and pan tokens: a letter (A to Z) in word topics, a number (0 to 99) in Maths topics, and
// their text in the puzzle file: one character, or "#" and two digits for a two-digit number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::puzzlegen {

// A letter token holds its character code ('A'..'Z'); a number token holds its value (0..99).
using Token = int;
constexpr Token kNoToken = -1;

enum class TokenKind { Letters, Numbers };

// The token as written in a grid or pan text: "A", "7", "#12".
std::string TokenText(Token token, TokenKind kind);
// The token as a player reads it in a clue: "A", "7", "12".
std::string TokenDisplay(Token token, TokenKind kind);
// The tokens of a word joined for messages: "ARM", "3 12 7".
std::string WordDisplay(const std::vector<Token>& tokens, TokenKind kind);

// One cell of a grid text after the file's reading rules: its token text and whether it was
// marked as given ("!").
struct GridTextCell {
    std::string text;
    bool given = false;
};

// Splits a grid text by the loader's rules ("!" marks the next token as given, "#" joins the
// next two characters into one token). Returns nullopt and sets `error` when the text ends after
// a "!" or inside a "#" token.
std::optional<std::vector<GridTextCell>> SplitGridText(std::string_view text, std::string* error);
// Splits a pan text by the "#" rule only.
std::optional<std::vector<std::string>> SplitPanText(std::string_view text, std::string* error);

// Reads one token text back into a token; nullopt when it is not a token of `kind`
// (letters: one upper-case A to Z; numbers: one digit, or two digits from 10 to 99).
std::optional<Token> ParseToken(std::string_view text, TokenKind kind);

}  // namespace quorvelle::puzzlegen
