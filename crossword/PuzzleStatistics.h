// PuzzleStatistics: the counts of one board (filled and correct cells and words, the clock text).
// The board keeps them current; no screen shows them.
#pragma once

#include <cstdint>
#include <string>

struct PuzzleStatistics {
    std::int32_t puzzleNumer = 0;      // the puzzle's "number"
    std::string startTime;             // the count-up clock text, every frame
    std::int32_t completePercent = 0;  // filled letter cells / letter cells x 100, truncated
    std::int32_t correctWords = 0;     // word runs whose cells are all correct
    std::int32_t completeWords = 0;    // word runs all filled but not all correct
    std::int32_t incorrectWords = 0;   // the same count as completeWords
    std::int32_t correctBoxes = 0;     // letter cells equal to their solution
    std::int32_t inCorrectBoxes = 0;   // letter cells with a wrong value
    std::int32_t altUsed = 0;          // never changed
    std::int32_t hintUsed = 0;         // never changed
};
