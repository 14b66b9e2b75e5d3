// Checks one level of a topic file: the record as the game's loader read it (number, tag, title),
// its grid and pan texts under the game's tokeniser, and the board the game's board model builds
// from it (words, clue numbers, clue texts, the pan, lone cells, connection, the tutorial layout).
#pragma once

#include <optional>

#include "ContentRules.h"
#include "Violation.h"
#include "crossword/XMLParser.h"

namespace qvvalidate {

// What the file-wide rules need to know of a level.
struct LevelFacts {
    std::optional<int> size;  // N, when "size" is an integer from 5 to 10
    bool hasGiven = false;    // some letter cell is marked "!"
};

// `index` is the level's 0-based position in its file; `report` names the file and level.
LevelFacts CheckLevel(const TopicFile& topic, const XMLParser::aPuzzle& puzzle, int index,
                      const Reporter& report);

}  // namespace qvvalidate
