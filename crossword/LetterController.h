// LetterController: the picture of a pan letter in a picture set. Set 1 and set 2 are the two
// themes' letter tiles; a letter outside A to Z has no picture.
#pragma once

#include <string>
#include <string_view>

namespace LetterController {

// The picture name of `letter` (its first character, A to Z) in set `theme` (1 or 2); empty for
// any other letter or set.
std::string ConvertLetterToImage(std::string_view letter, int theme);

}  // namespace LetterController
