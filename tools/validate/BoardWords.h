// The words of a board as the game's board model lays them out: every run of two or more letter
// cells across or down, the letter cells that belong to no such run, whether the letter cells form
// one piece, and the word a fresh board selects first. All of it reads a BoardLayout built by the
// game's own code (crossword/BoardLayout.h); nothing here re-reads the puzzle text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crossword/BoardLayout.h"

namespace qvvalidate {

struct BoardWord {
    bool across = true;
    std::int32_t number = 0;          // the corner number of its first cell (0: not numbered)
    std::vector<int> cells;           // grid indices, left to right or top to bottom
    std::vector<std::string> tokens;  // the solution tokens of those cells
};

// Every run of two or more letter cells, across runs first, each direction in row-major order of
// its first cell.
std::vector<BoardWord> FindWords(const BoardLayout& layout);

// Letter cells that belong to no run of two or more cells in either direction, in row-major order.
std::vector<int> LoneCells(const BoardLayout& layout);

// Number of pieces the letter cells form when cells that share a side are joined.
int CountPieces(const BoardLayout& layout);

// The cells of the word a fresh board selects (its automatic first selection): the first letter
// cell in row-major order, extended across unless the first numbered cell has no across word, and
// turned the other way once when that run is a single cell. This follows GridManager's selection
// step by step; the validator tests check it against the real board. Empty when the board has no
// letter cell.
std::vector<int> FirstSelectedWord(const BoardLayout& layout);

// The board's name of a cell: 1-based row, "-", 1-based column.
std::string CellName(const BoardLayout& layout, int cell);

}  // namespace qvvalidate
