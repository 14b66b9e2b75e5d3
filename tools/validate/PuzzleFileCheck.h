// Checks one topic's puzzle file: it loads with the game's loader (XMLParser), holds 32 levels,
// every level keeps the level rules (LevelCheck), the grid sizes grow from 5 x 5 to 10 x 10, some
// levels show given letters, and no answer is used in more than two levels. Tags are collected
// for the check across all files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ContentRules.h"
#include "Violation.h"

namespace qvvalidate {

struct LevelTag {
    int level = 0;  // 1-based position in the file
    std::string tag;
};

class SubjectCheck;

// Adds the file's violations to `report` and returns its levels' tags (levels without one are
// left out). `subjects` judges the words of subject topics; null leaves the subject rule out.
std::vector<LevelTag> CheckPuzzleFile(const TopicFile& topic, std::string_view text,
                                      const Reporter& report, const SubjectCheck* subjects,
                                      int* levelCount = nullptr);

}  // namespace qvvalidate
