// The board's numbering rule, word runs, structure checks and the first selected word.
#include <gtest/gtest.h>

#include "Grid.h"
#include "TestGrids.h"

namespace quorvelle::puzzlegen {
namespace {

using test::GridFromRows;

// Checks how NumberCells numbers a grid and how the word, structure and selection functions read
// one. Grids are written as rows of text, and positions are zero-based (row, column). The
// numbering arrays are flat and stored row by row, so cell (r, c) sits at r * size + c, and a
// number of 0 means the cell has none. FindWords takes the result of NumberCells, so its word
// numbers follow from the numbering rule tested first.
std::vector<int> Numbers(const Grid& grid) {
    return NumberCells(grid).number;
}

TEST(Numbering, FullFiveByFiveNumbersFirstRowAndFirstColumn) {
    const Grid grid = GridFromRows({"AAAAA", "AAAAA", "AAAAA", "AAAAA", "AAAAA"});
    const Numbering n = NumberCells(grid);
    EXPECT_EQ(n.count, 9);
    // Cell 1 starts both directions, cells 2-5 start down words, cells 6-9 across words.
    EXPECT_TRUE(n.acrossStart[0] && n.downStart[0]);
    for (int c = 1; c < 5; ++c) {
        EXPECT_EQ(n.NumberAt(0, c), c + 1);
        EXPECT_TRUE(n.downStart[static_cast<std::size_t>(c)]);
        EXPECT_FALSE(n.acrossStart[static_cast<std::size_t>(c)]);
    }
    // Numbers run on in reading order after row 0 has used 1 to 5: row 1 gets 1 + 5 = 6 and row 4
    // gets 9, which is also the expected count.
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(n.NumberAt(r, 0), r + 5);
        EXPECT_TRUE(n.acrossStart[static_cast<std::size_t>(r * 5)]);
        EXPECT_FALSE(n.downStart[static_cast<std::size_t>(r * 5)]);
    }
}

TEST(Numbering, LoneCellsFollowTheBoardRule) {
    // A lone cell is numbered as a down start, except in the bottom-right corner.
    const Grid grid = GridFromRows({"A***", "****", "*B**", "***C"});
    const Numbering n = NumberCells(grid);
    EXPECT_EQ(n.NumberAt(0, 0), 1);
    EXPECT_TRUE(n.downStart[0]);
    EXPECT_FALSE(n.acrossStart[0]);
    EXPECT_EQ(n.NumberAt(2, 1), 2);
    EXPECT_EQ(n.NumberAt(3, 3), 0);
    EXPECT_EQ(n.count, 2);
}

TEST(Numbering, CellWithOnlyABlockedLeftAndUpperSideIsNotALoneCell) {
    // Left, right and up blocked but a letter below: an ordinary down start. Left and up blocked
    // with a letter to the right: an across start only.
    const Grid grid = GridFromRows({"*A*", "*AB", "***"});
    // Index 4 lies under the A at index 1, so it continues that down run and starts only the
    // across word AB. The B at index 5 has a letter to its left and blocked cells above and below,
    // so it gets 0.
    EXPECT_EQ(Numbers(grid), (std::vector<int>{0, 1, 0, 0, 2, 0, 0, 0, 0}));
    const Numbering n = NumberCells(grid);
    EXPECT_TRUE(n.downStart[1]);
    EXPECT_TRUE(n.acrossStart[4]);
    EXPECT_FALSE(n.downStart[4]);
}

TEST(Words, RunsAreNumberedByTheirFirstCell) {
    const Grid grid = GridFromRows({"CAT**", "A*E**", "R*A**", "**ROD", "*****"});
    const std::vector<GridWord> words = FindWords(grid, NumberCells(grid));
    // The loop below indexes four words, so a wrong count has to end the test here.
    ASSERT_EQ(words.size(), 4u);
    struct Expected {
        int number;
        bool across;
        std::string text;
    };
    // Across words come first, then down words, each group in rising number order. The C at (0,0)
    // starts both CAT and CAR, which is why number 1 appears twice.
    const Expected expected[] = {
        {1, true, "CAT"}, {3, true, "ROD"}, {1, false, "CAR"}, {2, false, "TEAR"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(words[i].number, expected[i].number) << i;
        EXPECT_EQ(words[i].across, expected[i].across) << i;
        EXPECT_EQ(std::string(words[i].tokens.begin(), words[i].tokens.end()), expected[i].text);
    }
}

TEST(Structure, LoneAndDisconnectedCellsAreFound) {
    const Grid joined = GridFromRows({"CAT**", "A*E**", "R*A**", "**ROD", "*****"});
    EXPECT_TRUE(IsolatedCells(joined).empty());
    EXPECT_TRUE(IsConnected(joined));

    const Grid lone = GridFromRows({"CAT**", "A*E**", "R*A**", "**ROD", "X****"});
    // X at (4,0) has no letter beside or above it, so it is both a lone cell and a second part of
    // the grid.
    ASSERT_EQ(IsolatedCells(lone).size(), 1u);
    EXPECT_EQ(IsolatedCells(lone)[0], std::make_pair(4, 0));
    EXPECT_FALSE(IsConnected(lone));

    const Grid apart = GridFromRows({"CAT**", "*****", "***OX", "*****", "*****"});
    // CAT and OX are two proper words with no path between them. The grid therefore passes the
    // lone-cell check and fails only the connection check.
    EXPECT_TRUE(IsolatedCells(apart).empty());
    EXPECT_FALSE(IsConnected(apart));
}

TEST(FirstSelection, AcrossWhenTheFirstCellStartsAnAcrossWord) {
    const SelectedWord w =
        FirstSelectedWord(GridFromRows({"CAT**", "A*E**", "R*A**", "**ROD", "*****"}));
    EXPECT_EQ(w.row, 0);
    EXPECT_EQ(w.col, 0);
    // CAR also starts at (0,0) and is 3 cells long too, so the direction is what tells the two
    // words apart.
    EXPECT_TRUE(w.across);
    EXPECT_EQ(w.length, 3);
}

TEST(FirstSelection, DownWhenTheFirstNumberedCellHasNoAcrossWord) {
    const SelectedWord w =
        FirstSelectedWord(GridFromRows({"*I***", "*CHAR", "*E***", "*****", "*****"}));
    EXPECT_EQ(w.row, 0);
    EXPECT_EQ(w.col, 1);
    EXPECT_FALSE(w.across);
    EXPECT_EQ(w.length, 3);
}

TEST(FirstSelection, EmptyGridSelectsNothing) {
    // A length of 0 is the sign that no word was found; callers have to test it before using the
    // position.
    EXPECT_EQ(FirstSelectedWord(GridFromRows({"***", "***", "***"})).length, 0);
}

TEST(CellNames, AreOneBasedRowDashColumn) {
    EXPECT_EQ(CellName(4, 6), "5-7");
    EXPECT_EQ(CellName(0, 0), "1-1");
}

}  // namespace
}  // namespace quorvelle::puzzlegen
