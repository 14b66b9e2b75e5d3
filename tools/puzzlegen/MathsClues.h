// Arithmetic clues for the Maths topics. A clue either lists one expression per cell
// ("7 + 5, 3 × 3, 10 - 4") or describes a run of numbers with a constant step
// ("From 2 + 1, count on in 3s"). Easy clues use sums and differences of small numbers; hard
// clues use products, quotients, squares and two-step expressions. An expression never shows
// the number it stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Rng.h"

namespace quorvelle::puzzlegen {

// What a level's arithmetic may use.
struct MathsStyle {
    bool hard = false;
    int tier = 0;  // 0 = simplest; easy: 0..2, hard: 0..2
};

// An expression with value `value` (1..99) in `style`; nullopt if none was found.
std::optional<std::string> ExpressionFor(int value, const MathsStyle& style, Rng& rng);

// A clue for the number sequence `answer` (values 1..99).
std::string SequenceClue(const std::vector<int>& answer, const MathsStyle& style, Rng& rng);

// The step when `answer` has three or more numbers with one constant non-zero step, else 0.
int ConstantStep(const std::vector<int>& answer);

// Reads a clue of either form back into the numbers it describes, `length` of them for the
// stepping form. nullopt when the clue is not one of the two forms, an expression is
// malformed, a division is not exact, or an expression shows its own value as an operand.
std::optional<std::vector<int>> EvaluateClue(std::string_view clue, int length);

// Value of one expression ("(3 + 4) × 5", "9²", "56 ÷ 7"); nullopt when malformed or inexact.
std::optional<int> EvaluateExpression(std::string_view expression);

}  // namespace quorvelle::puzzlegen
