// The bonus quiz resource ("BonusGame", JSON): 33 question sets of 5 to 8 multiple-choice
// questions about the game's words (meanings, synonyms, opposites, spelling) and simple
// arithmetic, each with 3 or 4 options of which exactly one is right.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Level.h"
#include "Vocabulary.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {

constexpr int kBonusSets = 33;

// The JSON text. Words come from the answers of the generated levels that are common English
// words (`english` is EnglishOrder(wn)); nullopt with `error` set when too few words qualify.
std::optional<std::string> GenerateBonusQuiz(const WordNet& wn,
                                             const std::vector<EnglishWord>& english,
                                             const std::vector<const TopicContent*>& contents,
                                             std::uint64_t seed, std::string* error);

// Problems with a quiz resource text: set and question counts, option counts, exactly one
// correct option, distinct option texts, a positive time per question. Empty when it is fine.
std::vector<std::string> CheckBonusQuiz(const std::string& json);

}  // namespace quorvelle::puzzlegen
