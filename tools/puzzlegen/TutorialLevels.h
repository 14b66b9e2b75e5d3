// The two tutorial levels, level 1 of English Easy and of Maths Easy, are fixed: the tutorial is
// written for their cells and words, so they stay as they are when the vocabulary or the level
// builders change. The generator writes them as they are, counts their words as used, and judges
// them by every content rule like any other level.
#pragma once

#include <optional>
#include <string>

#include "Level.h"
#include "Topics.h"

namespace quorvelle::puzzlegen {

// The fixed level 1 of a tutorial topic (without its tag). nullopt with `error` untouched for
// every other topic; nullopt with `error` set when the fixed level cannot be read.
std::optional<Level> FixedTutorialLevel(const Topic& topic, std::string* error);

}  // namespace quorvelle::puzzlegen
