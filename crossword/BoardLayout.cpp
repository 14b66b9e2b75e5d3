// Board layout: tokens, numbering and clue attachment.
#include "crossword/BoardLayout.h"

#include "crossword/PuzzleTokens.h"

namespace {

// Turns one puzzle record into plain board data. BuildBoardLayout checks and splits the grid and
// pan texts, marks blocked cells, has NumberBoardLayout number the word starts, and then attaches
// clues by those numbers. A failure returns false, with a reason for callers that passed an error
// string, and may leave the output partly filled, so it is usable only after success.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

// Cells outside the grid count as no letter, so the numbering can treat the board's edge like a
// blocked cell.
bool BoardLayout::IsLetter(int row, int column) const {
    if (row < 0 || column < 0 || row >= size || column >= size) return false;
    return !blocked[static_cast<size_t>(row * size + column)];
}

void NumberBoardLayout(BoardLayout& out) {
    const int n = out.size;
    const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    out.numbers.assign(cells, 0);
    out.acrossStart.assign(cells, false);
    out.downStart.assign(cells, false);
    out.starts.clear();
    // One counter serves both directions and moves in reading order, which is what makes
    // starts[k-1] hold number k.
    std::int32_t counter = 1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const size_t i = static_cast<size_t>(r * n + c);
            if (out.blocked[i]) continue;
            if (r == n - 1 && c == n - 1) continue;  // the bottom-right cell is never numbered
            const bool leftBlocked = !out.IsLetter(r, c - 1);
            const bool rightLetter = out.IsLetter(r, c + 1);
            const bool upBlocked = !out.IsLetter(r - 1, c);
            const bool downLetter = out.IsLetter(r + 1, c);
            // On an open 3 x 3 grid the top row gets 1 (across and down), 2 and 3 (down), and the
            // first cells of the next rows get 4 and 5 (across).
            const bool across = leftBlocked && rightLetter;
            // A cell of no word of two or more cells across whose top is also closed counts as
            // the start of a down word.
            const bool down =
                (upBlocked && downLetter) || (leftBlocked && !rightLetter && upBlocked);
            if (!across && !down) continue;
            out.numbers[i] = counter;
            out.acrossStart[i] = across;
            out.downStart[i] = down;
            out.starts.push_back({static_cast<int>(i), counter, across, down, {}, {}});
            ++counter;
        }
    }
}

bool BuildBoardLayout(const XMLParser::aPuzzle& puzzle, bool mathsTopic, BoardLayout& out,
                      std::string* error) {
    // Clears whatever an earlier board left behind, also for the early failures below.
    out = BoardLayout{};
    if (!puzzle.puzzleSize || !puzzle.puzzleData || !puzzle.puzzleSolid)
        return Fail(error, "the level has no grid");
    const auto size = PuzzleTokens::ParseDecimal(*puzzle.puzzleSize);
    if (!size) return Fail(error, "grid size \"" + *puzzle.puzzleSize + "\" is not an integer");
    if (*size < 1 || *size > 10)
        return Fail(error, "grid size " + std::to_string(*size) + " is not between 1 and 10");
    const auto number = PuzzleTokens::ParseDecimal(puzzle.number.value_or(""));
    if (!number)
        return Fail(error, "level number \"" + puzzle.number.value_or("") + "\" is not an integer");

    PuzzleTokens::GridTokens grid;
    if (!PuzzleTokens::TokeniseGrid(*puzzle.puzzleData, grid, error)) return false;
    // With the size limited to 10, the product is at most 100 and cannot overflow.
    const int n = *size;
    const size_t cells = static_cast<size_t>(n * n);
    if (grid.tokens.size() < cells)
        return Fail(error, "the grid text holds " + std::to_string(grid.tokens.size()) +
                               " tokens, fewer than " + std::to_string(cells));

    if (!puzzle.letters) return Fail(error, "the level has no pan letters");
    if (!PuzzleTokens::TokenisePan(*puzzle.letters, out.pan, error)) return false;
    if (!mathsTopic && out.pan.size() < PuzzleTokens::kPanTokens)
        return Fail(error, "the pan text holds " + std::to_string(out.pan.size()) +
                               " tokens; a letter pan needs ten");
    // Pads a short Maths pan with empty strings and cuts a longer pan down, so the result has a
    // fixed length.
    out.pan.resize(PuzzleTokens::kPanTokens);

    out.size = n;
    out.solid = *puzzle.puzzleSolid;
    out.puzzleNumber = *number;
    // Tokens beyond N x N are dropped; only too few are an error.
    out.tokens.assign(grid.tokens.begin(),
                      grid.tokens.begin() + static_cast<std::ptrdiff_t>(cells));
    out.given.assign(grid.given.begin(), grid.given.begin() + static_cast<std::ptrdiff_t>(cells));
    out.blocked.resize(cells);
    for (size_t i = 0; i < cells; ++i)
        out.blocked[i] = out.tokens[i] == out.solid;
    // Needs size and blocked filled in, and must run before the clues, which index into starts.
    NumberBoardLayout(out);

    // Clues name the numbered cell where their word starts; a number without such a cell is
    // ignored.
    auto attach = [&](const std::vector<XMLParser::clue>& clues, bool across) {
        for (const XMLParser::clue& c : clues) {
            const auto k = PuzzleTokens::ParseDecimal(c.number.value_or(""));
            if (!k)
                return Fail(error,
                            "clue number \"" + c.number.value_or("") + "\" is not an integer");
            // Checked before the index is formed: with five starts, clue 5 goes to starts[4],
            // while 0 and 6 are skipped.
            if (*k < 1 || static_cast<size_t>(*k) > out.starts.size()) continue;
            BoardLayout::Start& s = out.starts[static_cast<size_t>(*k - 1)];
            if (across) {
                s.acrossClue = c.primary;
                // A clue sets this flag even where the geometry found no across word, while
                // acrossStart keeps the geometric answer, so the two can differ. A repeated number
                // overwrites the earlier text.
                s.isAcross = true;
            } else {
                s.downClue = c.primary;
                s.isDown = true;
            }
        }
        return true;
    };
    // A board without starts, such as a 1 x 1 grid, skips the clues altogether, so a malformed
    // clue number does not fail it.
    if (!out.starts.empty() &&
        (!attach(puzzle.acrossClues, true) || !attach(puzzle.downClues, false)))
        return false;
    // Counts every clue in the record, including those skipped for having no numbered cell.
    out.totalWordCount = static_cast<int>(puzzle.acrossClues.size() + puzzle.downClues.size());
    return true;
}
