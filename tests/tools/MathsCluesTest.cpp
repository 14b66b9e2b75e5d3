// Arithmetic clues: every generated clue computes to its answer and never shows it.
#include <gtest/gtest.h>

#include "MathsClues.h"
#include "Rng.h"

namespace quorvelle::puzzlegen {
namespace {

// Checks the reading and the writing of arithmetic clues against each other. EvaluateExpression
// works out one sum, and EvaluateClue reads a whole clue as a list of sums or as a start with a
// repeated step. The output of ExpressionFor and SequenceClue is then passed back through
// EvaluateClue, which has to return the numbers the clue was made from.
TEST(EvaluateExpression, ReadsTheClueNotation) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The escapes are the UTF-8 bytes of the multiplication, division and squared signs. Brackets
    // matter in (1 + 3) x 3, which is 12, while 1 + 3 x 3 would be 10.
    const Case cases[] = {
        {"7 + 5", 12},
        {"20 - 8", 12},
        {"3 \xC3\x97 4", 12},
        {"48 \xC3\xB7 4", 12},
        {"3\xC2\xB2 + 3", 12},
        {"(1 + 3) \xC3\x97 3", 12},
        {"2 \xC3\x97 5 + 2", 12},
        {"7 \xC3\xB7 2", std::nullopt},  // not exact
        {"7 +", std::nullopt},
        {"(2 + 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateExpression(c.text), c.value) << c.text;
}

TEST(EvaluateClue, ReadsListsAndSteps) {
    EXPECT_EQ(EvaluateClue("7 + 5, 3 \xC3\x97 3, 10 - 4", 3), (std::vector<int>{12, 9, 6}));
    // A step clue does not say how long it is, so the caller passes the number of values: 2 + 1 =
    // 3, then 6, 9 and 12.
    EXPECT_EQ(EvaluateClue("From 2 + 1, count on in 3s", 4), (std::vector<int>{3, 6, 9, 12}));
    EXPECT_EQ(EvaluateClue("From 5 \xC3\x97 4, take away 6 each time", 3),
              (std::vector<int>{20, 14, 8}));
    // An expression that shows its own value gives the answer away.
    EXPECT_FALSE(EvaluateClue("12 + 0, 3 + 4", 2));
    EXPECT_FALSE(EvaluateClue("From 9 + 0, count on in 2s", 3));
    // The sum is fine here, but the words after it are no known step.
    EXPECT_FALSE(EvaluateClue("From 2 + 1, count sideways", 3));
}

TEST(ExpressionFor, EveryValueInEveryStyleComputesAndHidesItself) {
    Rng rng(7);
    for (bool hard : {false, true}) {
        for (int tier = 0; tier <= 2; ++tier) {
            const MathsStyle style{hard, tier};
            for (int value = 1; value <= 99; ++value) {
                auto e = ExpressionFor(value, style, rng);
                ASSERT_TRUE(e) << value;
                // EvaluateClue is used rather than EvaluateExpression because it also refuses a
                // sum that shows its own value, so one call tests both halves of the rule.
                auto list = EvaluateClue(*e, 1);
                ASSERT_TRUE(list) << *e;
                EXPECT_EQ(list->front(), value) << *e;
            }
        }
    }
}

TEST(SequenceClue, RoundTripsThroughTheEvaluator) {
    Rng rng(11);
    // The answers mix rising and falling steps with a list that has no step and one that repeats a
    // value.
    const std::vector<std::vector<int>> answers = {
        {3, 6, 9, 12}, {40, 35, 30}, {7, 1, 12, 99, 2}, {10, 11, 12, 13, 14, 15}, {5, 5, 5}};
    for (bool hard : {false, true}) {
        for (const auto& answer : answers) {
            for (int round = 0; round < 20; ++round) {
                const std::string clue = SequenceClue(answer, {hard, 2}, rng);
                auto values = EvaluateClue(clue, static_cast<int>(answer.size()));
                ASSERT_TRUE(values) << clue;
                EXPECT_EQ(*values, answer) << clue;
            }
        }
    }
}

TEST(ConstantStep, FindsRunsWithOneStep) {
    EXPECT_EQ(ConstantStep({3, 6, 9}), 3);
    EXPECT_EQ(ConstantStep({9, 7, 5, 3}), -2);
    // Two values are too few to count as a run, although they differ by 3. The result 0 stands for
    // no step, so a list of equal values gives it too.
    EXPECT_EQ(ConstantStep({3, 6}), 0);
    EXPECT_EQ(ConstantStep({3, 6, 10}), 0);
    EXPECT_EQ(ConstantStep({5, 5, 5}), 0);
}

}  // namespace
}  // namespace quorvelle::puzzlegen
