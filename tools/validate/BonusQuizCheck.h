// Checks the bonus quiz resource (BonusGame.json) the way the game reads it: member names matched
// without regard to case, a root with the array "set" of at least 33 sets, each set's
// "questionList" of 5 to 8 questions, each question with a "questiontext", 3 or 4 "options" of
// which exactly one has "iscorrect" true, and a positive integer "completiontime". Sets are
// numbered from 0, as the game numbers them; questions and options from 1, in playing and button
// order.
#pragma once

#include <string_view>

#include "Violation.h"

namespace qvvalidate {

// Adds the resource's violations to `report`; `setCount` receives the number of sets read.
void CheckBonusQuiz(std::string_view text, const Reporter& report, int* setCount = nullptr);

}  // namespace qvvalidate
