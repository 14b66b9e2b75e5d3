// Grid storage, the board's numbering rule, word runs and the structural checks.
#include "Grid.h"

#include <queue>

namespace quorvelle::puzzlegen {

// Holds a square board in flat row-major vectors and derives its numbers, words and structural
// facts by scanning it. The scans probe neighbours through Grid's checked reads, where a position
// off the board counts as blocked, so border cells need no special case and runs end by themselves
// at the edge. NumberCells has to run before FindWords, which takes its numbers from that result,
// while FirstSelectedWord computes its own numbering. The results are copies, so a later change to
// the grid makes them stale.
Grid::Grid(int size)
    : size_(size),
      cells_(static_cast<std::size_t>(size * size), kNoToken),
      given_(static_cast<std::size_t>(size * size), false) {}

bool Grid::IsGiven(int row, int col) const {
    return Inside(row, col) && given_[row * size_ + col];
}

// Unlike the reads, both setters index without a bounds check, so row and col must lie inside the
// grid.
void Grid::Set(int row, int col, Token token) {
    cells_[row * size_ + col] = token;
}

void Grid::SetGiven(int row, int col, bool given) {
    given_[row * size_ + col] = given;
}

int Grid::LetterCount() const {
    int n = 0;
    for (Token t : cells_)
        n += t != kNoToken ? 1 : 0;
    return n;
}

Numbering NumberCells(const Grid& grid) {
    const int n = grid.Size();
    Numbering out;
    out.size = n;
    out.number.assign(static_cast<std::size_t>(n * n), 0);
    out.acrossStart.assign(static_cast<std::size_t>(n * n), false);
    out.downStart.assign(static_cast<std::size_t>(n * n), false);
    int counter = 1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (!grid.IsLetter(r, c)) continue;
            const bool last = r == n - 1 && c == n - 1;
            // The corner has nothing to its right or below, so it could start no word anyway. The
            // skip matters only for an isolated letter there, which the rule for blocked
            // neighbours below would otherwise number.
            if (last) continue;
            const bool leftBlocked = !grid.IsLetter(r, c - 1);
            const bool rightBlocked = !grid.IsLetter(r, c + 1);
            const bool upBlocked = !grid.IsLetter(r - 1, c);
            const bool downLetter = grid.IsLetter(r + 1, c);
            const bool across = leftBlocked && !rightBlocked;
            bool down = upBlocked && downLetter;
            // With a letter below, down is already true, so this changes only a cell with no
            // neighbours at all: it gets a number although FindWords reports no word for it.
            if (leftBlocked && rightBlocked && upBlocked) down = true;
            if (!across && !down) continue;
            const int index = r * n + c;
            // A cell that starts both directions takes one number. In a 2x2 grid full of letters,
            // the top left gets 1 for across and down, the top right 2 for down, the bottom left 3
            // for across, and the corner none.
            out.number[index] = counter++;
            out.acrossStart[index] = across;
            out.downStart[index] = down;
        }
    }
    out.count = counter - 1;
    return out;
}

std::vector<GridWord> FindWords(const Grid& grid, const Numbering& numbering) {
    const int n = grid.Size();
    std::vector<GridWord> across;
    std::vector<GridWord> down;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (!grid.IsLetter(r, c)) continue;
            // These start tests match the ones in NumberCells, so a numbering made from the same
            // grid gives each word a nonzero number.
            if (!grid.IsLetter(r, c - 1) && grid.IsLetter(r, c + 1)) {
                GridWord w{numbering.NumberAt(r, c), true, r, c, {}};
                for (int k = c; grid.IsLetter(r, k); ++k)
                    w.tokens.push_back(grid.At(r, k));
                across.push_back(std::move(w));
            }
            if (!grid.IsLetter(r - 1, c) && grid.IsLetter(r + 1, c)) {
                GridWord w{numbering.NumberAt(r, c), false, r, c, {}};
                for (int k = r; grid.IsLetter(k, c); ++k)
                    w.tokens.push_back(grid.At(k, c));
                down.push_back(std::move(w));
            }
        }
    }
    // The row-major scan has left each group in number order, so appending is enough.
    across.insert(across.end(), down.begin(), down.end());
    return across;
}

std::vector<std::pair<int, int>> IsolatedCells(const Grid& grid) {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < grid.Size(); ++r) {
        for (int c = 0; c < grid.Size(); ++c) {
            if (!grid.IsLetter(r, c)) continue;
            const bool inAcross = grid.IsLetter(r, c - 1) || grid.IsLetter(r, c + 1);
            const bool inDown = grid.IsLetter(r - 1, c) || grid.IsLetter(r + 1, c);
            if (!inAcross && !inDown) out.emplace_back(r, c);
        }
    }
    return out;
}

bool IsConnected(const Grid& grid) {
    const int n = grid.Size();
    std::vector<bool> seen(static_cast<std::size_t>(n * n), false);
    std::queue<std::pair<int, int>> todo;
    for (int i = 0; i < n * n && todo.empty(); ++i) {
        if (grid.IsLetter(i / n, i % n)) {
            todo.emplace(i / n, i % n);
            seen[i] = true;
        }
    }
    // A grid without letters reaches 0 of 0 cells and counts as connected.
    int reached = todo.empty() ? 0 : 1;
    const int dr[4] = {-1, 1, 0, 0};
    const int dc[4] = {0, 0, -1, 1};
    while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop();
        for (int k = 0; k < 4; ++k) {
            const int rr = r + dr[k];
            const int cc = c + dc[k];
            if (!grid.IsLetter(rr, cc) || seen[rr * n + cc]) continue;
            // Marking a cell when it is queued, not when it is taken out, keeps a cell with
            // several reached neighbours from being counted twice.
            seen[rr * n + cc] = true;
            ++reached;
            todo.emplace(rr, cc);
        }
    }
    return reached == grid.LetterCount();
}

namespace {

// Walks back from the given cell to the start of its run, then counts forward. A letter with no
// neighbour in that direction gives 1.
int RunLength(const Grid& grid, int row, int col, bool across, int* startRow, int* startCol) {
    const int dr = across ? 0 : 1;
    const int dc = across ? 1 : 0;
    int r = row;
    int c = col;
    while (grid.IsLetter(r - dr, c - dc)) {
        r -= dr;
        c -= dc;
    }
    *startRow = r;
    *startCol = c;
    int length = 0;
    while (grid.IsLetter(r, c)) {
        ++length;
        r += dr;
        c += dc;
    }
    return length;
}

}  // namespace

SelectedWord FirstSelectedWord(const Grid& grid) {
    SelectedWord out;
    const int n = grid.Size();
    int first = -1;
    for (int i = 0; i < n * n; ++i) {
        if (grid.IsLetter(i / n, i % n)) {
            first = i;
            break;
        }
    }
    if (first < 0) return out;
    const int row = first / n;
    const int col = first % n;
    // The first numbered cell is the first letter cell: everything before it is blocked, so it
    // starts a word in some direction (or is isolated, which the board numbers as down).
    const Numbering numbering = NumberCells(grid);
    bool across = true;
    if (numbering.count > 0) {
        int firstNumbered = -1;
        for (int i = 0; i < n * n; ++i) {
            if (numbering.number[i] == 1) firstNumbered = i;
        }
        if (firstNumbered >= 0 && !numbering.acrossStart[firstNumbered]) across = false;
    }
    int sr = 0;
    int sc = 0;
    int length = RunLength(grid, row, col, across, &sr, &sc);
    // Only an isolated letter gets here, since otherwise the chosen direction has a neighbour. The
    // length stays 1 and just the direction flips: to across for a numbered cell, to down for the
    // unnumbered bottom-right corner.
    if (length == 1) {
        across = !across;
        length = RunLength(grid, row, col, across, &sr, &sc);
    }
    out.row = sr;
    out.col = sc;
    out.across = across;
    out.length = length;
    return out;
}

std::string CellName(int row, int col) {
    return std::to_string(row + 1) + "-" + std::to_string(col + 1);
}

}  // namespace quorvelle::puzzlegen
