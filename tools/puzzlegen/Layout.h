// Lays words out as a crossword on an N x N grid: words cross only where they share a token,
// never touch side by side, and every run of cells in the finished grid is one placed word.
// Each attempt is a randomised greedy build; the best of many attempts is kept.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "Grid.h"
#include "Rng.h"
#include "Token.h"

namespace quorvelle::puzzlegen {

struct Candidate {
    std::vector<Token> tokens;
    double weight = 1.0;         // how much the level wants this word
    std::vector<int> conflicts;  // candidates that must not share a grid with this one
};

struct PlacedWord {
    int candidate = -1;
    int row = 0;
    int col = 0;
    bool across = true;
};

struct Layout {
    Grid grid;
    std::vector<PlacedWord> words;
    int crossings = 0;
    double score = 0;
};

struct LayoutGoal {
    int size = 5;
    int minWords = 3;
    int maxWords = 8;
    bool requireFullSpan = true;  // letters in the first and last row and column
    // Extra condition on a finished layout (the tutorial level's cells); empty = none.
    std::function<bool(const Layout&)> accept;
};

class LayoutBuilder {
  public:
    LayoutBuilder(const std::vector<Candidate>& candidates, LayoutGoal goal);

    // One attempt that starts from `start` (placed first, in order; each must fit).
    std::optional<Layout> Attempt(Rng& rng, const std::vector<PlacedWord>& start) const;
    // One attempt that starts with candidate `first` at a random place.
    std::optional<Layout> AttemptFrom(Rng& rng, int first) const;
    // The best of `attempts` attempts from candidate `first`.
    std::optional<Layout> Best(Rng& rng, int attempts, int first) const;

    // True when `tokens` can go at (row, col) in `grid` under the crossing rules; `covered`
    // holds, per cell, whether an across word (index 0) or a down word (index 1) covers it.
    static bool CanPlace(const Grid& grid, const std::vector<std::array<bool, 2>>& covered,
                         const std::vector<Token>& tokens, int row, int col, bool across,
                         int* crossings);

  private:
    const std::vector<Candidate>& candidates_;
    LayoutGoal goal_;
};

// Up to `count` crossing cells (cells of an across and a down word) to show as given letters,
// no two in the same row or column, so that no word starts out complete.
std::vector<std::pair<int, int>> ChooseGivenCells(const Grid& grid, int count, Rng& rng);

}  // namespace quorvelle::puzzlegen
