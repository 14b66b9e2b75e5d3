// Words, lone cells, pieces and the first selection of a board layout.
#include "BoardWords.h"

#include <utility>

namespace qvvalidate {

namespace {

// The maximal run of letter cells through `cell` in one direction, in reading order.
std::vector<int> RunThrough(const BoardLayout& layout, int cell, bool across) {
    const int n = layout.size;
    const int row = cell / n;
    const int column = cell % n;
    // Reading order means a step of one column for an across run and one row for a down run. Both
    // loops use this step, the first backwards and the second forwards.
    const int dr = across ? 0 : 1;
    const int dc = across ? 1 : 0;
    int r = row;
    int c = column;
    // Backing up to the head first makes the result the same for every cell of a run. The cell
    // passed in must be a letter cell: from a blocked one this loop would walk into the run before
    // it and return that run. IsLetter also has to answer false outside the grid, or the walk
    // would not stop at the edge.
    while (layout.IsLetter(r - dr, c - dc)) {
        r -= dr;
        c -= dc;
    }
    std::vector<int> run;
    for (; layout.IsLetter(r, c); r += dr, c += dc)
        run.push_back(r * n + c);
    return run;
}

}  // namespace

std::vector<BoardWord> FindWords(const BoardLayout& layout) {
    std::vector<BoardWord> words;
    const int n = layout.size;
    for (bool across : {true, false}) {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                // A run starts at a letter cell whose predecessor in that direction is no letter,
                // so each run is found once, at its head. In column 0 or row 0 the predecessor has
                // index -1, which has to count as no letter.
                const bool startsRun = across ? !layout.IsLetter(r, c - 1) && layout.IsLetter(r, c)
                                              : !layout.IsLetter(r - 1, c) && layout.IsLetter(r, c);
                if (!startsRun) continue;
                std::vector<int> run = RunThrough(layout, r * n + c, across);
                if (run.size() < 2) continue;
                BoardWord w;
                w.across = across;
                // The number is read before the run is moved into the word; after the move,
                // w.cells holds the indices and run must not be used.
                w.number = layout.numbers[static_cast<size_t>(run.front())];
                w.cells = std::move(run);
                for (int cell : w.cells)
                    w.tokens.push_back(layout.tokens[static_cast<size_t>(cell)]);
                words.push_back(std::move(w));
            }
        }
    }
    return words;
}

std::vector<int> LoneCells(const BoardLayout& layout) {
    std::vector<int> lone;
    const int n = layout.size;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (!layout.IsLetter(r, c)) continue;
            // One letter neighbour to the left or right is enough to put the cell in an across run
            // of two or more, and the same holds above and below for down runs.
            const bool inAcross = layout.IsLetter(r, c - 1) || layout.IsLetter(r, c + 1);
            const bool inDown = layout.IsLetter(r - 1, c) || layout.IsLetter(r + 1, c);
            if (!inAcross && !inDown) lone.push_back(r * n + c);
        }
    }
    return lone;
}

int CountPieces(const BoardLayout& layout) {
    const int n = layout.size;
    std::vector<bool> seen(static_cast<size_t>(n * n), false);
    int pieces = 0;
    std::vector<int> stack;
    for (int start = 0; start < n * n; ++start) {
        if (seen[static_cast<size_t>(start)] || !layout.IsLetter(start / n, start % n)) continue;
        ++pieces;
        // Cells are marked when they are pushed, not when they are popped, so a cell reached from
        // two neighbours goes on the stack once.
        seen[static_cast<size_t>(start)] = true;
        stack.push_back(start);
        // Empties the whole piece before the outer loop goes on, so any later unseen letter cell
        // belongs to a new piece.
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int r = cell / n;
            const int c = cell % n;
            const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& [nr, nc] : next) {
                // The letter test must come first: for a neighbour outside the grid the index into
                // seen would be wrong or out of range.
                if (!layout.IsLetter(nr, nc) || seen[static_cast<size_t>(nr * n + nc)]) continue;
                seen[static_cast<size_t>(nr * n + nc)] = true;
                stack.push_back(nr * n + nc);
            }
        }
    }
    return pieces;
}

std::vector<int> FirstSelectedWord(const BoardLayout& layout) {
    const int n = layout.size;
    int first = -1;
    for (int i = 0; i < n * n && first < 0; ++i)
        if (!layout.blocked[static_cast<size_t>(i)]) first = i;
    if (first < 0) return {};
    // No word is selected yet, so a first numbered cell without an across word turns the
    // selection down; this is applied again when a one-cell run turns the direction.
    const bool firstStartAcross = layout.starts.empty() || layout.starts.front().isAcross;
    bool across = true;
    if (!firstStartAcross) across = false;
    std::vector<int> run = RunThrough(layout, first, across);
    // With an across word at the first start, a one-cell across run is replaced by the down run.
    // Without one, the direction flips to across and is set back to down, so the single cell is
    // returned unchanged.
    if (run.size() == 1) {
        across = !across;
        if (!firstStartAcross) across = false;
        run = RunThrough(layout, first, across);
    }
    return run;
}

std::string CellName(const BoardLayout& layout, int cell) {
    // Cell 44 of a 10 x 10 grid has row 44 / 10 = 4 and column 44 % 10 = 4, which gives "5-5".
    return std::to_string(cell / layout.size + 1) + "-" + std::to_string(cell % layout.size + 1);
}

}  // namespace qvvalidate
