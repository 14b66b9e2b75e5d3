// Whether a clue gives its answer away: the answer, compared without regard to case, stands in the
// clue as a word of its own; an answer of three letters begins a longer word of the clue ("CAT"
// in "cats"); an answer of four letters or more stands anywhere inside a word of the clue ("GRAM"
// in "kilogram", "EFFORT" in "efforts"). Answers of two letters count only as whole words (they
// begin too many unrelated ones: "AS" in "assemble"), and three-letter ones only at a word's
// start ("HAT" in "that" gives nothing away). Words of the clue are its runs of letters; any byte
// outside ASCII counts as a letter, so accented words stay whole.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvvalidate {

inline constexpr size_t kMinPrefixAnswer = 3;
inline constexpr size_t kMinInsideAnswer = 4;

bool ClueContainsAnswer(std::string_view clue, std::string_view answer);

}  // namespace qvvalidate
