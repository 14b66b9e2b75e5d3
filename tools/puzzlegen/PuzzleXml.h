// Writing a topic's levels as a puzzle file, and reading a puzzle file back into plain records
// with the loader's rules (element and attribute names exact, "crossword_puzzle" at any depth,
// text kept as written).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Level.h"

namespace quorvelle::puzzlegen {

// The complete file text for `content`.
std::string WritePuzzleFile(const TopicContent& content);

struct XmlClue {
    std::string number;
    std::optional<std::string> primary;
};

struct XmlPuzzle {
    std::string number;
    std::string difficulty;
    std::string tag;
    std::optional<std::string> title;
    std::string size;
    std::string cutout;
    std::string solid;
    std::optional<std::string> grid;  // nullopt when the level has no "grid" element
    std::optional<std::string> letters;
    std::vector<XmlClue> across;
    std::vector<XmlClue> down;
};

// Parses a puzzle file; nullopt with `error` set when it is not well-formed XML or a required
// attribute is missing.
std::optional<std::vector<XmlPuzzle>> ReadPuzzleFile(std::string_view text, std::string* error);

// Escapes &, <, > and " for XML text and attribute values.
std::string XmlEscape(std::string_view text);

}  // namespace quorvelle::puzzlegen
