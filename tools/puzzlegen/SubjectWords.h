// Whether an answer of a subject topic belongs to the topic's subject: the sense its clue
// defines lies in the topic's part of WordNet (its categories and topic domains, Topics.cpp).
// The generator's self-check and the content validator both ask this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Topics.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {

class SubjectWords {
  public:
    // The part of WordNet `topic` (a subject topic) draws on. `wn` must outlive this object.
    // Check Valid(): it is false, with `error` set, when a root synset of the topic is missing.
    SubjectWords(const WordNet& wn, const Topic& topic, std::string* error);

    bool Valid() const { return !inSubject_.empty(); }

    // True when `answer` (any case) has a sense in the subject whose definition `clue` is. A
    // clue that defines no sense of the word (one written by hand) is taken to mean any of
    // them, so then some sense of the word must lie in the subject.
    bool Defines(std::string_view answer, std::string_view clue) const;

  private:
    const WordNet& wn_;
    std::string partsOfSpeech_;
    std::vector<bool> inSubject_;  // per synset
};

}  // namespace quorvelle::puzzlegen
