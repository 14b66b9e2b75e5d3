// Checks a whole content folder (the layout of content/): the eleven topic files under puzzles/
// and nothing else there, each file's rules, tags unique across all files, and BonusGame.json.
// It reads the files and reports; it never writes.
#pragma once

#include <filesystem>

#include "Violation.h"

namespace qvvalidate {

struct ContentReport {
    Violations violations;  // in the order found: topic files in library order, then the quiz
    int puzzleFiles = 0;    // topic files read
    int levels = 0;         // levels the game's loader read from them
    int quizSets = 0;
};

class SubjectCheck;

// `subjects` judges the words of the subject topics; null leaves the subject rule out.
ContentReport ValidateContent(const std::filesystem::path& contentDir,
                              const SubjectCheck* subjects);

}  // namespace qvvalidate
