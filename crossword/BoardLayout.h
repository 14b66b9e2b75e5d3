// BoardLayout: the plain data of a board computed from one puzzle record, before any node exists:
// the cell tokens, which cells are given or blocked, the numbering of word starts, the clue texts
// attached to the numbered cells, and the pan's tokens. The board (GridManager) builds its cells
// from it; benchmarks and the fuzzer use it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crossword/XMLParser.h"

struct BoardLayout {
    // One numbered cell: where a word starts (FoundPuzzle's data).
    struct Start {
        int cell = 0;             // grid index, row x N + column
        std::int32_t number = 0;  // the number printed in its corner
        bool isAcross = false;    // an across word starts here (or an across clue names it)
        bool isDown = false;      // likewise for down
        std::optional<std::string> acrossClue;
        std::optional<std::string> downClue;
    };

    int size = 0;                       // N
    std::string solid;                  // the token of a blocked cell
    std::vector<std::string> tokens;    // N x N solution tokens, row-major
    std::vector<bool> given;            // the token was marked "!" in the file
    std::vector<bool> blocked;          // the token equals `solid`
    std::vector<std::int32_t> numbers;  // corner number per cell, 0 for none
    std::vector<bool> acrossStart;      // the cell starts an across word (from the geometry)
    std::vector<bool> downStart;        // the cell starts a down word (from the geometry)
    std::vector<Start> starts;          // numbered cells in numbering order: entry k-1 is number k
    int totalWordCount = 0;             // across clues + down clues
    std::vector<std::string> pan;       // the ten pan tokens (blank where a Maths pan has none)
    std::int32_t puzzleNumber = 0;      // the record's "number"

    bool IsLetter(int row, int column) const;
};

// Builds the layout of `puzzle`. `mathsTopic` allows a pan of fewer than ten tokens. Fails with a
// reason when the record cannot make a board: size not an integer from 1 to 10, grid text not
// tokenisable or too short for N x N, "number" or a clue's number not an integer, no pan text,
// or a letter topic's pan with fewer than ten tokens.
bool BuildBoardLayout(const XMLParser::aPuzzle& puzzle, bool mathsTopic, BoardLayout& out,
                      std::string* error);

// The numbering pass alone, on `out.size`, `out.tokens` and `out.blocked` already set.
void NumberBoardLayout(BoardLayout& out);
