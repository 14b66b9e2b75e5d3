// Checks one level of a topic file: the record as the game's loader read it (number, tag, title),
// its grid and pan texts under the game's tokeniser, and the board the game's board model builds
// from it (words, clue numbers, clue texts, the pan, lone cells, connection, the tutorial layout,
// the words of a subject topic).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContentRules.h"
#include "Violation.h"
#include "crossword/XMLParser.h"

namespace qvvalidate {

class SubjectCheck;

// What the file-wide rules need to know of a level.
struct LevelFacts {
    std::optional<int> size;           // N, when "size" is an integer from 5 to 10
    bool hasGiven = false;             // some letter cell is marked "!"
    std::vector<std::string> answers;  // of the board's words ("ARM", "9 7 5"), when it was built
};

// `index` is the level's 0-based position in its file; `report` names the file and level.
// `subjects` judges the words of subject topics; null leaves the subject rule out.
LevelFacts CheckLevel(const TopicFile& topic, const XMLParser::aPuzzle& puzzle, int index,
                      const Reporter& report, const SubjectCheck* subjects);

}  // namespace qvvalidate
