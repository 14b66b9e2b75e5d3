// Builds the levels of a word topic one after another: picks a word to build the pan around,
// completes the ten-letter pan so that many of the topic's words can be drawn on it, lays the
// drawable words out as a crossword, and attaches the clues. It remembers which words earlier
// levels used so that a topic does not repeat itself: a word appears in two levels at most.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Level.h"
#include "LevelPlan.h"
#include "Rng.h"
#include "Vocabulary.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {

class WordLevelBuilder {
  public:
    // What the same-grid tests need of a word, computed once per vocabulary word.
    struct WordKey {
        std::string lower;
        std::string stem;
        std::vector<std::string> clueWords;  // sorted, unique
        std::array<int, 26> letters{};       // how often each letter occurs
    };

    WordLevelBuilder(const Topic& topic, const Vocabulary& vocabulary, const WordNet& wn);

    // The next level of the topic; nullopt with `error` set when no layout could be found.
    std::optional<Level> Build(const LevelPlan& plan, Rng& rng, std::string* error);
    // Counts the words and the title of a level made elsewhere (a fixed level) as used.
    void Record(const Level& level);

  private:
    std::optional<Level> Build(const LevelPlan& plan, Rng& rng, bool limitRepeats,
                               std::string* error);
    std::vector<int> Pool(const LevelPlan& plan, bool limitRepeats) const;
    // `weights` holds Weight() of every pool word, by vocabulary index.
    std::vector<Token> MakePan(const VocabWord& seed, const std::vector<int>& pool,
                               const std::vector<double>& weights, Rng& rng) const;
    double Weight(const VocabWord& word, const LevelPlan& plan) const;
    std::string Title(const std::vector<const VocabWord*>& words, Rng& rng);

    const Topic& topic_;
    const Vocabulary& vocab_;
    const WordNet& wn_;
    std::vector<WordKey> keys_;  // parallel to vocab_.words
    double maxFamiliarity_ = 1;
    std::map<std::string, int> timesUsed_;
    std::map<std::string, int> lastLevel_;  // the last level number that used each answer
    std::set<std::string> seedsUsed_;
    std::set<std::string> titlesUsed_;
};

}  // namespace quorvelle::puzzlegen
