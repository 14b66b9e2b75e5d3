// The crossing rules of the layout builder, and that every layout it returns is exactly its words.
#include <gtest/gtest.h>

#include <array>

#include "Layout.h"
#include "TestGrids.h"

namespace quorvelle::puzzlegen {
namespace {

using test::GridFromRows;
using test::Letters;

// Tests where a word may be placed, what finished layouts contain and which cells are given to the
// player. Coverage rebuilds from a grid the per-cell record that CanPlace needs besides the
// letters: entry 0 is set if an across word runs through the cell, entry 1 if a down word does.
// The builder tests run AttemptFrom over a range of seeds and compare the returned words with the
// candidate list, to which each placed word refers by index.
std::vector<std::array<bool, 2>> Coverage(const Grid& grid) {
    const int n = grid.Size();
    std::vector<std::array<bool, 2>> covered(static_cast<std::size_t>(n * n), {false, false});
    for (const GridWord& w : FindWords(grid, NumberCells(grid))) {
        for (int k = 0; k < w.Length(); ++k) {
            // An across word keeps its row and steps through the columns; a down word does the
            // reverse.
            const int r = w.row + (w.across ? 0 : k);
            const int c = w.col + (w.across ? k : 0);
            covered[static_cast<std::size_t>(r * n + c)][w.across ? 0 : 1] = true;
        }
    }
    return covered;
}

TEST(CanPlace, CrossingsMustShareTheToken) {
    const Grid grid = GridFromRows({"*****", "CAT**", "*****", "*****", "*****"});
    const auto covered = Coverage(grid);
    int crossings = 0;
    // "BAT" down through the A of "CAT".
    EXPECT_TRUE(LayoutBuilder::CanPlace(grid, covered, Letters("BAD"), 0, 1, false, &crossings));
    // BAD fills rows 0 to 2 of column 1, so its second letter meets the A of CAT at (1,1). The
    // other two cells were empty, which leaves one crossing.
    EXPECT_EQ(crossings, 1);
    // "BOX" down through the A: O differs.
    EXPECT_FALSE(LayoutBuilder::CanPlace(grid, covered, Letters("BOX"), 0, 1, false, &crossings));
}

TEST(CanPlace, WordsNeverTouchSideBySideOrEndToEnd) {
    const Grid grid = GridFromRows({"*****", "CAT**", "*****", "*****", "*****"});
    // The letters alone cannot rule out laying CAT over itself, since every one of them matches.
    // The across entries in this record show that those cells already belong to an across word.
    const auto covered = Coverage(grid);
    int crossings = 0;
    // Parallel and touching: row 2 under "CAT".
    EXPECT_FALSE(LayoutBuilder::CanPlace(grid, covered, Letters("DOG"), 2, 0, true, &crossings));
    // Continuing "CAT" to the right would make one run "CATDO".
    EXPECT_FALSE(LayoutBuilder::CanPlace(grid, covered, Letters("DO"), 1, 3, true, &crossings));
    // Along "CAT" itself.
    EXPECT_FALSE(LayoutBuilder::CanPlace(grid, covered, Letters("CAT"), 1, 0, true, &crossings));
    // Off the grid.
    EXPECT_FALSE(LayoutBuilder::CanPlace(grid, covered, Letters("TAXIS"), 1, 2, false, &crossings));
    // Two rows below is fine (no crossing, which the builder asks for separately).
    EXPECT_TRUE(LayoutBuilder::CanPlace(grid, covered, Letters("DOG"), 3, 0, true, &crossings));
    // DOG in row 3 has the empty row 2 between it and CAT, so it is allowed but shares no cell.
    EXPECT_EQ(crossings, 0);
}

TEST(LayoutBuilder, EveryLayoutIsExactlyItsWords) {
    std::vector<Candidate> candidates;
    for (const char* w : {"STONE", "NOTES", "ONSET", "TONE", "NOTE", "ONE", "TEN", "NET", "SET",
                          "TOE", "SON", "NEST", "SENT", "TONES", "STEN"})
        candidates.push_back({Letters(w), 1.0, {}});
    LayoutGoal goal;
    goal.size = 6;
    goal.minWords = 4;
    goal.maxWords = 8;
    goal.requireFullSpan = false;
    LayoutBuilder builder(candidates, goal);
    int built = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // A new Rng for each seed keeps an attempt independent of how many numbers earlier
        // attempts drew.
        Rng rng(seed);
        auto layout = builder.AttemptFrom(rng, 0);
        // An attempt may fail to give a layout, which is not an error in itself; the count after
        // the loop limits how often that may happen.
        if (!layout) continue;
        ++built;
        const Grid& grid = layout->grid;
        EXPECT_TRUE(IsolatedCells(grid).empty());
        EXPECT_TRUE(IsConnected(grid));
        const auto runs = FindWords(grid, NumberCells(grid));
        // Equal counts, together with finding each placed word among the runs below, rule out
        // extra runs formed by chance where words lie next to each other.
        ASSERT_EQ(runs.size(), layout->words.size());
        for (const PlacedWord& w : layout->words) {
            bool found = false;
            // A match needs the same start, direction and tokens. The tokens come from the
            // candidate list, so candidates must keep its order while layouts are being compared.
            for (const GridWord& run : runs) {
                found = found ||
                        (run.row == w.row && run.col == w.col && run.across == w.across &&
                         run.tokens == candidates[static_cast<std::size_t>(w.candidate)].tokens);
            }
            EXPECT_TRUE(found);
        }
    }
    // Without this, the test would pass even if no attempt gave a layout. At least 21 of the 40
    // seeds must succeed.
    EXPECT_GT(built, 20);
}

TEST(LayoutBuilder, ConflictingWordsStayApart) {
    // The last field lists the indices of candidates that a word must not appear with. ARM names 1
    // and ARMS names 0, so the conflict is recorded on both sides, and reordering this list means
    // changing those indices.
    std::vector<Candidate> candidates = {{Letters("ARM"), 1.0, {1}},
                                         {Letters("ARMS"), 1.0, {0}},
                                         {Letters("MAR"), 1.0, {}},
                                         {Letters("RAM"), 1.0, {}}};
    LayoutGoal goal;
    goal.size = 5;
    goal.minWords = 2;
    goal.maxWords = 4;
    goal.requireFullSpan = false;
    LayoutBuilder builder(candidates, goal);
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Rng rng(seed);
        auto layout = builder.AttemptFrom(rng, 0);
        if (!layout) continue;
        // Index 1 is ARMS, which conflicts with ARM at index 0, the index given to AttemptFrom.
        for (const PlacedWord& w : layout->words)
            EXPECT_NE(w.candidate, 1);
    }
}

TEST(GivenCells, SitOnCrossingsOneLineApart) {
    const Grid grid = GridFromRows({"CAT**", "A*E**", "R*A**", "**ROD", "*****"});
    Rng rng(3);
    const auto cells = ChooseGivenCells(grid, 3, rng);
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE(cells.empty());
    for (const auto& [r, c] : cells) {
        // A crossing has a letter neighbour in both directions; here those are C (0,0), T (0,2)
        // and R (3,2). For the C this asks about column -1, so IsLetter has to accept positions
        // off the grid.
        const bool across = grid.IsLetter(r, c - 1) || grid.IsLetter(r, c + 1);
        const bool down = grid.IsLetter(r - 1, c) || grid.IsLetter(r + 1, c);
        EXPECT_TRUE(across && down) << r << "," << c;
    }
}

}  // namespace
}  // namespace quorvelle::puzzlegen
