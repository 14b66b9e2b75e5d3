// The rules of one topic file.
#include "PuzzleFileCheck.h"

#include <optional>

#include "LevelCheck.h"
#include "crossword/XMLParser.h"

namespace qvvalidate {

std::vector<LevelTag> CheckPuzzleFile(const TopicFile& topic, std::string_view text,
                                      const Reporter& report, int* levelCount) {
    std::vector<XMLParser::aPuzzle> puzzles;
    std::string error;
    const bool loaded = XMLParser::Parse(text, puzzles, &error);
    if (!loaded) report.Add(Rule::kXml, error);
    if (levelCount) *levelCount = static_cast<int>(puzzles.size());

    std::vector<LevelTag> tags;
    std::vector<std::optional<int>> sizes;
    int levelsWithGiven = 0;
    for (size_t i = 0; i < puzzles.size(); ++i) {
        const int index = static_cast<int>(i);
        const Reporter level = report.ForLevel(index + 1);
        const LevelFacts facts = CheckLevel(topic, puzzles[i], index, level);
        sizes.push_back(facts.size);
        if (facts.hasGiven) ++levelsWithGiven;
        if (puzzles[i].tag && !puzzles[i].tag->empty())
            tags.push_back({index + 1, *puzzles[i].tag});
    }
    // Rules about the whole file only make sense when the loader read all of it.
    if (!loaded) return tags;

    if (puzzles.size() != static_cast<size_t>(kLevelsPerTopic))
        report.Add(Rule::kLevels, "the file holds " + std::to_string(puzzles.size()) +
                                      " levels, expected " + std::to_string(kLevelsPerTopic));
    if (levelsWithGiven < kMinGivenLevels)
        report.Add(Rule::kGiven, std::to_string(levelsWithGiven) +
                                     " levels show given letters (\"!\"), expected at least " +
                                     std::to_string(kMinGivenLevels));

    // Sizes: 5 x 5 first, never smaller than the level before, 10 x 10 last. The tutorial level
    // (level 1 of its two topics) is sized for the tutorial and stands outside the order.
    std::optional<int> previous;
    bool first = true;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i == 0 && topic.tutorialLength > 0) continue;
        const Reporter level = report.ForLevel(static_cast<int>(i) + 1);
        const std::optional<int> size = sizes[i];
        if (!size) {
            first = false;
            previous.reset();
            continue;
        }
        const std::string shown = std::to_string(*size) + " x " + std::to_string(*size);
        if (first && *size != kFirstGridSize)
            level.Add(Rule::kSize, "the first levels are " + std::to_string(kFirstGridSize) +
                                       " x " + std::to_string(kFirstGridSize) + "; this one is " +
                                       shown);
        if (previous && *size < *previous)
            level.Add(Rule::kSize, "the grid is " + shown + ", smaller than the " +
                                       std::to_string(*previous) + " x " +
                                       std::to_string(*previous) + " of the level before");
        if (i + 1 == sizes.size() && *size != kLastGridSize)
            level.Add(Rule::kSize, "the last level is " + shown + ", expected " +
                                       std::to_string(kLastGridSize) + " x " +
                                       std::to_string(kLastGridSize));
        first = false;
        previous = size;
    }
    return tags;
}

}  // namespace qvvalidate
