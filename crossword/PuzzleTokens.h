// Cell and pan tokens of a puzzle's text: the "!" (given letter) and "#" (two-character token)
// rules, and the strict decimal integers of the puzzle file's numeric attributes.
//
// Text is read character by character, where a character is one UTF-8 sequence (a byte that does
// not start a valid sequence counts as one character), so a file in any language tokenises the
// way its author wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PuzzleTokens {

inline constexpr int kMaxGridTokens = 100;  // a board is at most 10 x 10
inline constexpr int kPanTokens = 10;       // the letter pan always has ten positions

// Tokens of a grid text in reading order; `given[i]` marks a token that followed a "!".
struct GridTokens {
    std::vector<std::string> tokens;
    std::vector<bool> given;
};

// Splits a grid text. Fails (with a reason) on more than `maxTokens` tokens, or when the text ends
// right after a "!" or inside a "#" token.
bool TokeniseGrid(std::string_view text, GridTokens& out, std::string* error,
                  int maxTokens = kMaxGridTokens);

// Splits a pan text with the "#" rule only ("!" is an ordinary token); reads at most ten tokens and
// ignores the rest. Fails when a "#" token is cut off by the end of the text.
bool TokenisePan(std::string_view text, std::vector<std::string>& out, std::string* error);

// A decimal integer: an optional sign and digits, optionally surrounded by white space, that fits
// 32 bits. Anything else is no number.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

// Length in bytes of the character that starts at `text[pos]` (1 for a stray byte).
size_t CharLength(std::string_view text, size_t pos);

}  // namespace PuzzleTokens
