// Generates all levels of one topic from a seed: level by level with the word or the Maths
// builder (the tutorial levels are fixed, see TutorialLevels.h), each level with its own random
// stream derived from the topic seed, so that the first levels of a file do not depend on how
// many levels follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Level.h"
#include "Vocabulary.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {

// `wn` and `vocabulary` are needed for word topics only (may be null for Maths topics).
std::optional<TopicContent> GenerateTopic(const Topic& topic, const WordNet* wn,
                                          const Vocabulary* vocabulary, std::uint64_t seed,
                                          int levelCount, std::string* error);

// The seed of one topic, derived from the run's seed and the topic's library position.
std::uint64_t TopicSeed(std::uint64_t seed, const Topic& topic);

}  // namespace quorvelle::puzzlegen
