// A puzzle screen in a headless engine, opened on a small puzzle given as XML text, with the
// backend answered in process (FakeApi). Helpers write puzzle files and reach cells by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "crossword/GridManager.h"
#include "crossword/SingleCell.h"
#include "tests/support/FakeApi.h"
#include "tests/support/TestEngine.h"

namespace qvtest {

// One "crossword_puzzle" element. Clues are (number, text) pairs.
struct FixturePuzzle {
    int size = 3;
    std::string grid;
    std::string letters = "ABCDEFGHIJ";
    std::vector<std::pair<int, std::string>> across;
    std::vector<std::pair<int, std::string>> down;
    std::string solid = "*";
    std::string tag = "fixture-01";
    std::string number = "1";
};
std::string PuzzleXml(const std::vector<FixturePuzzle>& puzzles);
std::string PuzzleXml(const FixturePuzzle& puzzle);
// The text of a file under tests/crossword/fixtures.
std::string Fixture(const std::string& name);

// 3 x 3 without blocks: rows BAT, ORE, WEN; columns BOW, ARE, TEN.
FixturePuzzle OpenGrid();
// A Maths row of 3 x 3: 12 13 14 across the top, the rest blocked.
FixturePuzzle MathsRow();

class BoardTest : public ::testing::Test {
  protected:
    BoardTest();

    // Loads `xml` into the loader and opens level `level` of topic `topic` in `mode` (0 normal,
    // 1 memory), running frames until the board is built.
    void Open(const std::string& xml, int level = 0, int topic = 5, int mode = 0);
    // Opens the "InGame" scene again on what the loader holds.
    void Reopen();
    void Settle(double seconds) { t.Seconds(seconds); }

    GridManager& grid() { return *GridManager::Instance(); }
    SingleCell& Cell(std::string_view name);
    std::string Value(std::string_view name) { return Cell(name).inputValue; }
    // The selected word as its cells' names, e.g. "1-1 1-2 1-3".
    std::string SelectedWord();
    // Judges a drawn word and lets its reveal finish.
    void Draw(const std::vector<std::string>& tokens, double settle = 2);
    // Draws the selected word's solution until the board is complete (at most `words` words).
    void SolveAll(int words = 20);
    qv::Node* Find(std::string_view path);

    FakeApi http;
    TestEngine t{&http};
};

}  // namespace qvtest
