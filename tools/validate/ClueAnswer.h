// Whether a clue gives its answer away: the answer, compared without regard to case, stands in the
// clue as a word of its own, or begins a longer word of the clue ("EFFORT" in "efforts", "CAT" in
// "cats"), which is then a word of four letters or more. The second test leaves out answers of
// two letters, which begin too many unrelated words ("AS" in "assemble"). Words of the clue are
// its runs of letters; any byte outside ASCII counts as a letter, so accented words stay whole.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvvalidate {

inline constexpr size_t kMinPrefixAnswer = 3;

bool ClueContainsAnswer(std::string_view clue, std::string_view answer);

}  // namespace qvvalidate
