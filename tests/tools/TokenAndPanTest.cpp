// Grid and pan text splitting, token parsing and the pan coverage rule.
#include <gtest/gtest.h>

#include "Pan.h"
#include "TestGrids.h"
#include "Token.h"

namespace quorvelle::puzzlegen {
namespace {

using test::Letters;

// Covers the path from stored text to tokens and then to the question of whether a word can be
// drawn from the pan. The split functions cut grid or pan text into pieces, ParseToken turns a
// piece into a value and TokenText writes it back. CanDraw works on the parsed values and treats
// the pan as a stock in which each slot can be spent once per word.
TEST(GridText, GivenMarksAndTwoCharacterTokens) {
    std::string error;
    auto cells = SplitGridText("AB*!CD#12!#34", &error);
    ASSERT_TRUE(cells) << error;
    // The 13 characters make 7 cells: A, B, *, given C, D, 12 and given 34. Neither '!' nor '#'
    // ends up in a cell's text, and '!' comes before '#' when both apply.
    ASSERT_EQ(cells->size(), 7u);
    EXPECT_EQ((*cells)[2].text, "*");
    EXPECT_TRUE((*cells)[3].given);
    EXPECT_EQ((*cells)[3].text, "C");
    EXPECT_FALSE((*cells)[4].given);
    EXPECT_EQ((*cells)[5].text, "12");
    EXPECT_TRUE((*cells)[6].given);
    EXPECT_EQ((*cells)[6].text, "34");
}

TEST(GridText, TruncatedMarksAreErrors) {
    // A '!' needs a cell after it and a '#' needs two characters, so each of these texts stops too
    // early.
    for (const char* bad : {"AB!", "AB#1", "#"}) {
        std::string error;
        EXPECT_FALSE(SplitGridText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    EXPECT_FALSE(SplitPanText("AB#9", &error));
}

TEST(Tokens, TextAndParseRoundTrip) {
    EXPECT_EQ(TokenText(7, TokenKind::Numbers), "7");
    EXPECT_EQ(TokenText(12, TokenKind::Numbers), "#12");
    EXPECT_EQ(TokenText('Q', TokenKind::Letters), "Q");
    EXPECT_EQ(TokenDisplay(12, TokenKind::Numbers), "12");
    // Values 0 to 9 are written as one digit and 10 to 99 as '#' and two digits. Each text must
    // come back as exactly one piece.
    for (int v = 0; v < 100; ++v) {
        auto text = TokenText(v, TokenKind::Numbers);
        auto parts = SplitPanText(text, nullptr);
        ASSERT_TRUE(parts && parts->size() == 1u);
        EXPECT_EQ(ParseToken((*parts)[0], TokenKind::Numbers), v);
    }
    EXPECT_FALSE(ParseToken("a", TokenKind::Letters));
    // A leading zero is refused, so 5 has the single spelling "5".
    EXPECT_FALSE(ParseToken("05", TokenKind::Numbers));
    EXPECT_FALSE(ParseToken("A", TokenKind::Numbers));
}

TEST(Pan, EverySlotIsUsedAtMostOnce) {
    const std::vector<Token> pan = Letters("CATREODSNL");
    struct Case {
        const char* word;
        bool drawable;
    };
    const Case cases[] = {
        {"CAT", true},    {"TEAR", true}, {"CATREODSNL", true},  // the whole pan
        {"TOAST", false},                                        // needs two T's
        {"CAB", false},                                          // B is not on the pan
        {"SEED", false},                                         // needs two E's
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDraw(Letters(c.word), pan), c.drawable) << c.word;
    // Two T's and two O's are enough here because the pan holds two of each.
    EXPECT_TRUE(CanDraw(Letters("TOOT"), Letters("TOOTABCDEF")));
}

TEST(Pan, NumberTokensCountByValue) {
    const std::vector<Token> pan = {1, 2, 3, 12, 12, 40, 5, 6, 7, 8};
    // The number 12 is a single token, and the pan has it twice, so two uses pass and three fail.
    // The order of the word does not matter.
    EXPECT_TRUE(CanDraw({12, 40, 12}, pan));
    EXPECT_FALSE(CanDraw({12, 12, 12}, pan));
    EXPECT_FALSE(CanDraw({4}, pan));
    // The marker for no token is not on the pan, so a word containing it cannot be drawn.
    EXPECT_FALSE(CanDraw({kNoToken}, pan));
}

}  // namespace
}  // namespace quorvelle::puzzlegen
