// Builds the levels of a Maths topic: ten different numbers on the pan, number sequences drawn
// from them laid out as a crossword, and an arithmetic clue for every sequence. Maths Easy
// grows from sums to 12 to sums and differences to 50; Maths Hard moves from products and
// quotients through squares to two-step expressions with numbers up to 99.
#pragma once

#include <optional>
#include <string>

#include "Level.h"
#include "LevelPlan.h"
#include "MathsClues.h"
#include "Rng.h"

namespace quorvelle::puzzlegen {

class MathsLevelBuilder {
  public:
    explicit MathsLevelBuilder(const Topic& topic);

    std::optional<Level> Build(const LevelPlan& plan, Rng& rng, std::string* error);

    // The largest number a level's pan may hold.
    int MaxValue(int number) const;
    MathsStyle Style(int number) const;

  private:
    std::string Title(int number) const;

    const Topic& topic_;
};

}  // namespace quorvelle::puzzlegen
