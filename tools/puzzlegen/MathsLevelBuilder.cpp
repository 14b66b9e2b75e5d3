// Number crosswords.
#include "MathsLevelBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "Layout.h"
#include "Pan.h"
#include "SelfCheck.h"

namespace quorvelle::puzzlegen {

namespace {

// Builds a number crossword level from one random set of numbers, the pan. Build draws a pan,
// collects number sequences from it as candidates, and has LayoutBuilder arrange them; several
// pans compete and the best layout wins. Only then are the given cells chosen and a clue written
// for each run of the grid. MaxValue and Style turn the level number into the range and kind of
// arithmetic, and Title describes both. Every random step draws from the same rng, so moving one
// changes the results of those after it.
constexpr int kFirstSeeds = 6;
constexpr int kAttempts = 20;
constexpr int kRandomSequences = 200;

}  // namespace

MathsLevelBuilder::MathsLevelBuilder(const Topic& topic) : topic_(topic) {}

// Whole-number division rounds the growth down: with 32 levels, level 16 of an easy topic gets 12
// + 15 * 38 / 31 = 30. The top of 99 keeps the values inside the 100 token buckets in
// LayoutBuilder::Attempt.
int MathsLevelBuilder::MaxValue(int number) const {
    const int step = number - 1;
    if (!topic_.hardMaths) return 12 + step * 38 / (kLevelsPerTopic - 1);  // 12 .. 50
    return 40 + step * 59 / (kLevelsPerTopic - 1);                         // 40 .. 99
}

MathsStyle MathsLevelBuilder::Style(int number) const {
    MathsStyle style;
    style.hard = topic_.hardMaths;
    if (!style.hard) {
        style.tier = number <= 6 ? 0 : (number <= 14 ? 1 : 2);
    } else {
        style.tier = number <= 8 ? 0 : (number <= 16 ? 1 : 2);
    }
    return style;
}

// The wording follows the tiers in Style, so the two must change together. With 32 levels MaxValue
// rises by at least 1 per level, which keeps titles within a tier different.
std::string MathsLevelBuilder::Title(int number) const {
    const std::string top = std::to_string(MaxValue(number));
    const MathsStyle style = Style(number);
    if (!style.hard) {
        if (number == 1) return "First Sums";
        switch (style.tier) {
            case 0:
                return "Sums to " + top;
            case 1:
                return "Plus and Minus to " + top;
            default:
                return "Mixed Sums to " + top;
        }
    }
    switch (style.tier) {
        case 0:
            return "Times and Shares to " + top;
        case 1:
            return "Squares to " + top;
        default:
            return "Two Steps to " + top;
    }
}

// On failure returns nullopt with the reason in error, which must point to a string. The level's
// tag is not filled in here.
std::optional<Level> MathsLevelBuilder::Build(const LevelPlan& plan, Rng& rng, std::string* error) {
    const int top = MaxValue(plan.number);
    const int low = topic_.hardMaths ? 2 : 1;
    const MathsStyle style = Style(plan.number);
    const int maxLength = std::min(plan.size, topic_.hardMaths ? 5 : 6);
    const int maxStepLength = std::min(plan.size, 7);

    struct Best {
        Layout layout;
        std::vector<Candidate> candidates;
        std::vector<int> pan;
        double score = -1e9;
    };
    std::optional<Best> best;
    // A round tries all its seeds before the loop may end, so the winner is the best of that
    // round. Further rounds run only while nothing has been laid out.
    for (int round = 0; round < (plan.tutorial ? 40 : 4) && !best; ++round) {
        for (int seed = 0; seed < kFirstSeeds; ++seed) {
            // Ten different numbers, at least a few of them with two digits.
            std::vector<int> values;
            for (int v = low; v <= top; ++v)
                values.push_back(v);
            std::vector<int> pan;
            // Draws again until two numbers have two digits; after 50 tries the last draw is used
            // as it is. The range must hold at least kPanSize values, and the easy level 1 has
            // twelve.
            for (int tries = 0; tries < 50; ++tries) {
                rng.Shuffle(values);
                pan.assign(values.begin(), values.begin() + kPanSize);
                const int twoDigit = static_cast<int>(
                    std::count_if(pan.begin(), pan.end(), [](int v) { return v >= 10; }));
                if (twoDigit >= 2) break;
            }
            std::sort(pan.begin(), pan.end());

            // Words: runs with a constant step found in the pan, and shuffled picks.
            std::set<std::vector<int>> seen;
            std::vector<Candidate> candidates;
            // Repeated sequences are dropped before they get a weight. The random share varies the
            // ranking between equal kinds, and the empty conflict list means no candidate blocks
            // another.
            auto add = [&](const std::vector<int>& seq, double weight) {
                if (seq.size() < 3 || !seen.insert(seq).second) return;
                candidates.push_back({seq, weight + rng.Unit(), {}});
            };
            for (int a : pan) {
                for (int b : pan) {
                    if (a == b) continue;
                    // Each ordered pair starts a run, so runs go up and down. With 3, 6, 9 and 12
                    // in the pan, the pair 3, 6 grows to 3 6 9 12 and adds both 3 6 9 and the full
                    // run; 12, 9 adds the descending ones.
                    std::vector<int> seq{a, b};
                    const int stepSize = b - a;
                    while (static_cast<int>(seq.size()) < maxStepLength &&
                           std::find(pan.begin(), pan.end(), seq.back() + stepSize) != pan.end())
                        seq.push_back(seq.back() + stepSize);
                    // Runs that count in ones are easy to spot; bigger steps are preferred.
                    const double weight = std::abs(stepSize) == 1 ? 1.0 : 1.6;
                    for (std::size_t len = 3; len <= seq.size(); ++len)
                        add(std::vector<int>(seq.begin(), seq.begin() + static_cast<long>(len)),
                            weight);
                }
            }
            // Each pick is the front of a shuffled pan, so no number repeats within it. These
            // picks also ensure that candidates is not empty when the first word is drawn below.
            for (int k = 0; k < kRandomSequences; ++k) {
                std::vector<int> pick = pan;
                rng.Shuffle(pick);
                pick.resize(static_cast<std::size_t>(rng.Range(3, maxLength)));
                add(pick, 1.0);
            }
            int first = -1;
            for (int tries = 0; tries < 50 && first < 0; ++tries) {
                const int k = static_cast<int>(rng.Below(candidates.size()));
                const int length =
                    static_cast<int>(candidates[static_cast<std::size_t>(k)].tokens.size());
                // The first word must be long: at least 6 on an easy grid of 7, and at least 5 on
                // a hard grid of 9. If 50 draws find none, this seed is given up.
                if (length >= std::min(plan.size - 1, maxLength)) first = k;
            }
            if (first < 0) continue;

            // The builder refers to this candidate list, so it must not change until Best has
            // returned.
            LayoutBuilder builder(candidates, GoalFor(plan, topic_));
            auto layout = builder.Best(rng, plan.tutorial ? 120 : kAttempts, first);
            if (!layout) continue;
            if (!best || layout->score > best->score)
                best = Best{*layout, candidates, pan, layout->score};
        }
    }
    if (!best) {
        *error = topic_.name + " level " + std::to_string(plan.number) +
                 ": no crossword could be laid out";
        return std::nullopt;
    }

    Level level;
    level.number = plan.number;
    level.difficulty = plan.difficulty;
    level.title = Title(plan.number);
    level.grid = best->layout.grid;
    level.pan = best->pan;
    // The pan was sorted for the search; shuffling it now stops the level from showing its numbers
    // in order.
    rng.Shuffle(level.pan);
    // A few levels show some numbers from the start.
    for (const auto& [r, c] : ChooseGivenCells(level.grid, plan.givenCells, rng))
        level.grid.SetGiven(r, c, true);
    // One set serves both directions, so an across clue can't be reused for a down word.
    std::set<std::string> clues;
    for (const GridWord& run : FindWords(level.grid, NumberCells(level.grid))) {
        // Two runs with one step ("33 44 55", "33 44 55 66") could get the same clue.
        std::string clue;
        for (int tries = 0; tries < 50 && (clue.empty() || clues.count(clue)); ++tries)
            clue = SequenceClue(run.tokens, style, rng);
        // Reached with an empty or repeated clue only after 50 tries; the whole level is then
        // given up, not just this word.
        if (clue.empty() || !clues.insert(clue).second) {
            *error = topic_.name + " level " + std::to_string(plan.number) + ": no clue for " +
                     WordDisplay(run.tokens, TokenKind::Numbers);
            return std::nullopt;
        }
        (run.across ? level.across : level.down).push_back({run.number, clue, run.tokens});
    }
    return level;
}

}  // namespace quorvelle::puzzlegen
