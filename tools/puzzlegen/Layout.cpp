// The greedy crossword builder.
#include "Layout.h"

#include <algorithm>
#include <array>

namespace quorvelle::puzzlegen {

namespace {

// Grows a crossword word by word around a chosen first word. Best calls AttemptFrom, which puts
// that word at a random spot and hands it to Attempt, where the building happens. Attempt owns one
// BuildState per try and repeats one step: list the letters on the grid, score the positions
// CanPlace allows, and let Place commit the winner. After setup only Place changes the state,
// which keeps the grid and its flags in step. A finished try must still pass the word count, span,
// run and accept checks or it comes back as nullopt. ChooseGivenCells works separately, on a
// finished grid.
struct BuildState {
    Grid grid;
    std::vector<std::array<bool, 2>> covered;
    std::vector<bool> used;
    std::vector<bool> blocked;  // conflicts with a placed word
    std::vector<PlacedWord> words;
    int crossings = 0;
    std::vector<bool> rowUsed;
    std::vector<bool> colUsed;
};

// Writes a word that CanPlace has already accepted; nothing is checked here. A crossing cell is
// set to the token it already holds and gains its second direction flag. Blocking runs one way,
// from the placed word to those it lists, so two words must list each other to be kept apart
// whichever goes in first.
void Place(BuildState* s, const std::vector<Candidate>& candidates, const PlacedWord& w,
           int crossings) {
    const auto& tokens = candidates[static_cast<std::size_t>(w.candidate)].tokens;
    const int n = s->grid.Size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const int r = w.row + (w.across ? 0 : static_cast<int>(i));
        const int c = w.col + (w.across ? static_cast<int>(i) : 0);
        s->grid.Set(r, c, tokens[i]);
        s->covered[static_cast<std::size_t>(r * n + c)][w.across ? 0 : 1] = true;
        s->rowUsed[static_cast<std::size_t>(r)] = true;
        s->colUsed[static_cast<std::size_t>(c)] = true;
    }
    s->used[static_cast<std::size_t>(w.candidate)] = true;
    for (int other : candidates[static_cast<std::size_t>(w.candidate)].conflicts)
        s->blocked[static_cast<std::size_t>(other)] = true;
    s->words.push_back(w);
    s->crossings += crossings;
}

// Counts the rows and columns this word would be the first to reach. An across word in a used row,
// over three columns of which one is used, gains 0 + 2 = 2, which adds 1.8 to its score in
// Attempt.
int NewSpan(const BuildState& s, int length, int row, int col, bool across) {
    int gained = 0;
    if (across) {
        gained += s.rowUsed[static_cast<std::size_t>(row)] ? 0 : 1;
        for (int k = 0; k < length; ++k)
            gained += s.colUsed[static_cast<std::size_t>(col + k)] ? 0 : 1;
    } else {
        gained += s.colUsed[static_cast<std::size_t>(col)] ? 0 : 1;
        for (int k = 0; k < length; ++k)
            gained += s.rowUsed[static_cast<std::size_t>(row + k)] ? 0 : 1;
    }
    return gained;
}

}  // namespace

// Only a reference to the candidates is kept, so the caller's list must outlive the builder and
// keep its order: placed words and conflicts refer to it by index.
LayoutBuilder::LayoutBuilder(const std::vector<Candidate>& candidates, LayoutGoal goal)
    : candidates_(candidates), goal_(std::move(goal)) {}

bool LayoutBuilder::CanPlace(const Grid& grid, const std::vector<std::array<bool, 2>>& covered,
                             const std::vector<Token>& tokens, int row, int col, bool across,
                             int* crossings) {
    const int length = static_cast<int>(tokens.size());
    const int dr = across ? 0 : 1;
    const int dc = across ? 1 : 0;
    const int endRow = row + dr * (length - 1);
    const int endCol = col + dc * (length - 1);
    if (length < 2 || !grid.Inside(row, col) || !grid.Inside(endRow, endCol)) return false;
    // A letter just before or after the word would join it into a longer run. For a word at the
    // edge these coordinates lie one step off the grid.
    if (grid.IsLetter(row - dr, col - dc) || grid.IsLetter(endRow + dr, endCol + dc)) return false;
    const int n = grid.Size();
    int cross = 0;
    for (int i = 0; i < length; ++i) {
        const int r = row + dr * i;
        const int c = col + dc * i;
        const Token t = grid.At(r, c);
        if (t != kNoToken) {
            if (t != tokens[static_cast<std::size_t>(i)]) return false;
            // A cell carries at most one word per direction; a second one along the same line
            // would overlap the first even where the tokens agree.
            if (covered[static_cast<std::size_t>(r * n + c)][across ? 0 : 1]) return false;
            ++cross;
        } else if (grid.IsLetter(r - dc, c - dr) || grid.IsLetter(r + dc, c + dr)) {
            // A newly filled cell may have no letter beside it, which for an across word means
            // above or below, or the two would form a run that was not placed. Crossing cells skip
            // this test, since the crossing word's own letters lie there.
            return false;
        }
    }
    // With every cell already filled the word would add no letter to the grid.
    if (cross == length) return false;
    *crossings = cross;
    return true;
}

std::optional<Layout> LayoutBuilder::Attempt(Rng& rng, const std::vector<PlacedWord>& start) const {
    const int n = goal_.size;
    BuildState s{Grid(n),
                 std::vector<std::array<bool, 2>>(static_cast<std::size_t>(n * n), {false, false}),
                 std::vector<bool>(candidates_.size(), false),
                 std::vector<bool>(candidates_.size(), false),
                 {},
                 0,
                 std::vector<bool>(static_cast<std::size_t>(n), false),
                 std::vector<bool>(static_cast<std::size_t>(n), false)};
    for (const PlacedWord& w : start) {
        int crossings = 0;
        const auto& tokens = candidates_[static_cast<std::size_t>(w.candidate)].tokens;
        if (s.used[static_cast<std::size_t>(w.candidate)] ||
            s.blocked[static_cast<std::size_t>(w.candidate)])
            return std::nullopt;
        if (!CanPlace(s.grid, s.covered, tokens, w.row, w.col, w.across, &crossings))
            return std::nullopt;
        // Only the first word may stand alone. The rest must cross, which keeps the grid in one
        // connected piece.
        if (!s.words.empty() && crossings == 0) return std::nullopt;
        Place(&s, candidates_, w, crossings);
    }

    // Cells by token, rebuilt after each placement, so that only real crossings are tried.
    while (static_cast<int>(s.words.size()) < goal_.maxWords) {
        // One bucket per token value, so tokens must lie in 0..99.
        std::array<std::vector<std::pair<int, int>>, 100> cellsByToken;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const Token t = s.grid.At(r, c);
                if (t != kNoToken) cellsByToken[static_cast<std::size_t>(t)].emplace_back(r, c);
            }
        }
        double bestScore = -1e9;
        PlacedWord best;
        int bestCrossings = 0;
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            if (s.used[k] || s.blocked[k]) continue;
            const auto& tokens = candidates_[k].tokens;
            if (static_cast<int>(tokens.size()) > n) continue;
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                // A word that would meet two letters is tried once from each, with a new random
                // share each time.
                for (const auto& [r, c] : cellsByToken[static_cast<std::size_t>(tokens[i])]) {
                    for (bool across : {true, false}) {
                        if (s.covered[static_cast<std::size_t>(r * n + c)][across ? 0 : 1])
                            continue;
                        // Step back from the crossing by the token's index: token 2 of an across
                        // word meeting cell (4, 3) puts the start at (4, 1).
                        const int row = across ? r : r - static_cast<int>(i);
                        const int col = across ? c - static_cast<int>(i) : c;
                        int crossings = 0;
                        if (!CanPlace(s.grid, s.covered, tokens, row, col, across, &crossings))
                            continue;
                        // Weight 1.6 with two crossings and three new rows or columns scores 1.6 +
                        // 5.0 + 2.7 = 9.3 before the random share, which lets close rivals win in
                        // different attempts.
                        const double score =
                            candidates_[k].weight + 2.5 * crossings +
                            0.9 * NewSpan(s, static_cast<int>(tokens.size()), row, col, across) +
                            2.0 * rng.Unit();
                        if (score > bestScore) {
                            bestScore = score;
                            best = {static_cast<int>(k), row, col, across};
                            bestCrossings = crossings;
                        }
                    }
                }
            }
        }
        // Nothing fits any more. An empty start also ends here, as there is no letter to cross.
        if (best.candidate < 0) break;
        Place(&s, candidates_, best, bestCrossings);
    }

    if (static_cast<int>(s.words.size()) < goal_.minWords) return std::nullopt;
    if (goal_.requireFullSpan) {
        for (int i = 0; i < n; ++i) {
            if (!s.rowUsed[static_cast<std::size_t>(i)] || !s.colUsed[static_cast<std::size_t>(i)])
                return std::nullopt;
        }
    }
    // Every run of the grid must be exactly one placed word.
    const std::vector<GridWord> runs = FindWords(s.grid, NumberCells(s.grid));
    // Equal counts, together with a match for each run below, mean that no placed word is left
    // without its run.
    if (runs.size() != s.words.size()) return std::nullopt;
    for (const GridWord& run : runs) {
        const bool found = std::any_of(s.words.begin(), s.words.end(), [&](const PlacedWord& w) {
            return w.row == run.row && w.col == run.col && w.across == run.across &&
                   candidates_[static_cast<std::size_t>(w.candidate)].tokens == run.tokens;
        });
        if (!found) return std::nullopt;
    }

    Layout layout;
    layout.grid = s.grid;
    layout.words = s.words;
    layout.crossings = s.crossings;
    double weights = 0;
    for (const PlacedWord& w : s.words)
        weights += candidates_[static_cast<std::size_t>(w.candidate)].weight;
    // Unlike the score used while building, this one has no random share, so attempts can be
    // compared: weights of 8, 6 crossings and 20 letters give 8 + 12 + 4 = 24.
    layout.score = weights + 2.0 * s.crossings + 0.2 * s.grid.LetterCount();
    if (goal_.accept && !goal_.accept(layout)) return std::nullopt;
    return layout;
}

// The length test must come before the draws, as n - length would be negative for a longer word. A
// word of 5 in a grid of 7 can start no further along than 2.
std::optional<Layout> LayoutBuilder::AttemptFrom(Rng& rng, int first) const {
    const int n = goal_.size;
    const int length = static_cast<int>(candidates_[static_cast<std::size_t>(first)].tokens.size());
    if (length > n) return std::nullopt;
    PlacedWord w;
    w.candidate = first;
    w.across = rng.Percent(50);
    const int along = rng.Range(0, n - length);
    const int other = rng.Range(0, n - 1);
    w.row = w.across ? other : along;
    w.col = w.across ? along : other;
    return Attempt(rng, {w});
}

// Failed attempts are skipped and a tie keeps the earlier layout; the result is nullopt when no
// attempt succeeds.
std::optional<Layout> LayoutBuilder::Best(Rng& rng, int attempts, int first) const {
    std::optional<Layout> best;
    for (int a = 0; a < attempts; ++a) {
        auto layout = AttemptFrom(rng, first);
        if (layout && (!best || layout->score > best->score)) best = std::move(layout);
    }
    return best;
}

std::vector<std::pair<int, int>> ChooseGivenCells(const Grid& grid, int count, Rng& rng) {
    std::vector<std::pair<int, int>> crossings;
    const int n = grid.Size();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (!grid.IsLetter(r, c)) continue;
            const bool across = grid.IsLetter(r, c - 1) || grid.IsLetter(r, c + 1);
            const bool down = grid.IsLetter(r - 1, c) || grid.IsLetter(r + 1, c);
            if (across && down) crossings.emplace_back(r, c);
        }
    }
    rng.Shuffle(crossings);
    std::vector<std::pair<int, int>> chosen;
    for (const auto& cell : crossings) {
        if (static_cast<int>(chosen.size()) >= count) break;
        const bool shares = std::any_of(chosen.begin(), chosen.end(), [&](const auto& o) {
            return o.first == cell.first || o.second == cell.second;
        });
        // With (2, 2) chosen, (2, 5) is passed over and (4, 5) is taken. The list can run out
        // first, so fewer than count cells may come back.
        if (!shares) chosen.push_back(cell);
    }
    return chosen;
}

}  // namespace quorvelle::puzzlegen
