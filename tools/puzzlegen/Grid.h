// The square crossword grid of one level, and the board's reading of it: which cells carry a
// number (the board's numbering rule), which runs of cells are words, and which word the board
// selects first on a fresh board.
#pragma once

#include <string>
#include <vector>

#include "Token.h"

namespace quorvelle::puzzlegen {

// Cells are addressed by 0-based row and column; the board names a cell by the 1-based pair
// ("5-7" is row 4, column 6 here).
class Grid {
  public:
    explicit Grid(int size = 0);

    int Size() const { return size_; }
    bool Inside(int row, int col) const {
        return row >= 0 && col >= 0 && row < size_ && col < size_;
    }
    // kNoToken for a blocked cell and for any position outside the grid.
    Token At(int row, int col) const {
        return Inside(row, col) ? cells_[static_cast<std::size_t>(row * size_ + col)] : kNoToken;
    }
    bool IsLetter(int row, int col) const { return At(row, col) != kNoToken; }
    bool IsGiven(int row, int col) const;
    void Set(int row, int col, Token token);
    void SetGiven(int row, int col, bool given);
    int LetterCount() const;

    bool operator==(const Grid& other) const = default;

  private:
    int size_;
    std::vector<Token> cells_;
    std::vector<bool> given_;
};

// The number the board prints in each cell and the directions that start there, computed with
// the board's rule: across start = left blocked and right a letter; down start = above blocked
// and below a letter; a letter cell with left, right and upper neighbours all blocked is
// numbered as a down start; the bottom-right cell is never numbered. Blocked means a blocked
// cell or a position outside the grid.
struct Numbering {
    int size = 0;
    std::vector<int> number;  // row-major, 0 = no number
    std::vector<bool> acrossStart;
    std::vector<bool> downStart;
    int count = 0;  // numbers given out: 1..count

    int NumberAt(int row, int col) const { return number[row * size + col]; }
};
Numbering NumberCells(const Grid& grid);

// A maximal run of two or more letter cells in one direction.
struct GridWord {
    int number = 0;  // the board's number of its first cell
    bool across = true;
    int row = 0;
    int col = 0;
    std::vector<Token> tokens;

    int Length() const { return static_cast<int>(tokens.size()); }
};
// All words of the grid, across words first, each group in number order.
std::vector<GridWord> FindWords(const Grid& grid, const Numbering& numbering);

// Letter cells that belong to no word of two or more cells.
std::vector<std::pair<int, int>> IsolatedCells(const Grid& grid);
// True when every letter cell can be reached from every other through side neighbours.
bool IsConnected(const Grid& grid);

// The word a fresh board selects by itself: the run through the first letter cell in
// row-major order, across unless that cell's number starts no across word, and in the other
// direction when that run is one cell long. Empty when the grid has no letter cell.
struct SelectedWord {
    int row = -1;
    int col = -1;
    bool across = true;
    int length = 0;
};
SelectedWord FirstSelectedWord(const Grid& grid);

// "row-col" with 1-based numbers, as the board names cells.
std::string CellName(int row, int col);

}  // namespace quorvelle::puzzlegen
