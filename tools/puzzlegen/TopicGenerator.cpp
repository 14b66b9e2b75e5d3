// One topic, level by level.
#include "TopicGenerator.h"

#include "LevelPlan.h"
#include "MathsLevelBuilder.h"
#include "TutorialLevels.h"
#include "WordLevelBuilder.h"

namespace quorvelle::puzzlegen {

// Both GenerateTopic and the level streams rest on this value, so a topic that moves to another
// library position gets other random levels.
std::uint64_t TopicSeed(std::uint64_t seed, const Topic& topic) {
    // The + 1 makes the derivation index start at 1: position 0 derives with 1, position 10 with
    // 11.
    return Rng::Derive(seed, static_cast<std::uint64_t>(topic.position) + 1);
}

std::optional<TopicContent> GenerateTopic(const Topic& topic, const WordNet* wn,
                                          const Vocabulary* vocabulary, std::uint64_t seed,
                                          int levelCount, std::string* error) {
    TopicContent content;
    content.topic = &topic;
    content.kind = topic.kind == TopicKind::Maths ? TokenKind::Numbers : TokenKind::Letters;
    const std::uint64_t topicSeed = TopicSeed(seed, topic);
    std::optional<WordLevelBuilder> words;
    std::optional<MathsLevelBuilder> maths;
    if (topic.kind == TopicKind::Maths) {
        maths.emplace(topic);
    } else {
        // The builder gets references, so both pointers must be checked before they are
        // dereferenced below. A Maths topic never reaches this test.
        if (!wn || !vocabulary) {
            *error = topic.name + ": needs WordNet";
            return std::nullopt;
        }
        words.emplace(topic, *vocabulary, *wn);
    }
    for (int number = 1; number <= levelCount; ++number) {
        const LevelPlan plan = PlanLevel(topic, number);
        // A fresh Rng for each level means that the number of draws one level makes cannot shift
        // the next one.
        Rng rng(Rng::Derive(topicSeed, static_cast<std::uint64_t>(number)));
        std::optional<Level> level;
        if (plan.tutorial) {
            // A local string tells a broken fixed level from a topic that has none, because the
            // caller's error may already hold text. Only the first case stops the run; the second
            // falls through to a builder.
            std::string fixedError;
            level = FixedTutorialLevel(topic, &fixedError);
            if (!fixedError.empty()) {
                *error = fixedError;
                return std::nullopt;
            }
            // Recorded before level 2 is built, so that the builder knows the fixed words as used.
            if (level && words) words->Record(*level);
        }
        // Exactly one of the two builders was emplaced above, so testing maths is enough to
        // choose.
        if (!level) level = maths ? maths->Build(plan, rng, error) : words->Build(plan, rng, error);
        if (!level) return std::nullopt;
        std::string suffix = std::to_string(number);
        // Level 7 of english-easy gets the tag "english-easy-07"; numbers of two or more digits
        // stay as they are.
        if (suffix.size() < 2) suffix = "0" + suffix;
        level->tag = topic.slug + "-" + suffix;
        content.levels.push_back(std::move(*level));
    }
    return content;
}

}  // namespace quorvelle::puzzlegen
