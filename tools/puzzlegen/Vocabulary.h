// The words a topic's crosswords may use, each with its clue and a commonness score, built from
// WordNet: for the English topics a band of the commonness order of all English words, for the
// subject topics the words of the topic's part of WordNet.
#pragma once

#include <string>
#include <vector>

#include "ClueText.h"
#include "Token.h"
#include "Topics.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {

struct VocabWord {
    std::string answer;  // upper case, as in the grid
    std::string lemma;   // as WordNet writes it
    std::string clue;
    SynsetId synset = -1;  // the sense the clue defines
    double familiarity = 0;
    int order = 0;  // rank by familiarity among the topic's own words (0 = most familiar)
    // One of the topic's own words: every word of a subject topic; for an English topic a word
    // of its band, not a more common one that fills in.
    bool core = true;
    std::vector<Token> tokens;
};

struct Vocabulary {
    std::vector<VocabWord> words;  // most familiar first
    int coreCount = 0;
};

// Every common English word of WordNet once, with its most common sense, most familiar first.
struct EnglishWord {
    std::string lemma;
    SynsetId synset = -1;
    double familiarity = 0;
};
std::vector<EnglishWord> EnglishOrder(const WordNet& wn);

// How the clues of subject words treat a definition too long for a clue.
constexpr LongDefinition kSubjectDefinitions = LongDefinition::KeepHead;

// The vocabulary of `topic` (English or subject). `english` is EnglishOrder(wn); it is only
// read for English topics. Returns an empty vocabulary and sets `error` when a root synset of
// the topic is missing from the database.
Vocabulary BuildVocabulary(const WordNet& wn, const Topic& topic,
                           const std::vector<EnglishWord>& english, std::string* error);

// The synsets of a word source, as a flag per synset; sets `error` on a missing root.
std::vector<bool> SelectSynsets(const WordNet& wn, const WordSource& source, std::string* error);

// True for words and senses the game leaves out: slurs, obscenities, slang, brand names,
// archaic words and words about sex.
bool IsUnsuitable(const WordNet& wn, SynsetId synset, const std::string& lemma);

}  // namespace quorvelle::puzzlegen
