// Checks a written puzzle file against every rule the shipped content keeps: level count and
// numbering, tags, titles, grid sizes, grid and pan text, structure (no lone cells, connected),
// clue numbers under the board's numbering rule, clues that read well and give no answer away
// (Maths clues must compute to their answers), every answer drawable on its pan, a subject
// topic's words from its subject, no answer in more than two levels, given letters in some
// levels, and the tutorial level's layout. The generator runs it on every file it writes and
// writes nothing when a file breaks a rule.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Topics.h"

namespace quorvelle::puzzlegen {

class WordNet;

constexpr int kLevelsPerTopic = 32;
// An answer appears in two levels of a topic at most.
constexpr int kMaxAnswerUses = 2;

// Cells the tutorial points at (0-based row, column), the board's "5-5", "6-6", "4-6", "5-7".
const std::vector<std::pair<int, int>>& TutorialCells();
// Length of the word the board selects first on the tutorial level.
int TutorialWordLength(const Topic& topic);

struct FileCheck {
    std::vector<std::string> problems;  // empty when the file keeps every rule
    std::vector<std::string> tags;
};

// `expectedLevels` is 32 for a shipped file; a smaller count checks a shorter test file (the
// size rule for the last level then does not apply). `wn` may be null: irregular forms are then
// not part of the answer-in-clue test, and the subject rule is not checked.
FileCheck CheckPuzzleFile(std::string_view text, const Topic& topic, int expectedLevels,
                          const WordNet* wn);

// Problems for tags used by more than one level across files (file name, its tags).
std::vector<std::string> CheckTagsUnique(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& fileTags);

}  // namespace quorvelle::puzzlegen
