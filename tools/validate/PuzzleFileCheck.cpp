// The rules of one topic file.
#include "PuzzleFileCheck.h"

#include <map>
#include <optional>
#include <string>

#include "LevelCheck.h"
#include "crossword/XMLParser.h"

namespace qvvalidate {

namespace {

// "3", "3 and 9", "3, 9 and 14".
std::string LevelList(const std::vector<int>& levels) {
    std::string text;
    for (size_t k = 0; k < levels.size(); ++k)
        text += (k == 0 ? "" : k + 1 == levels.size() ? " and " : ", ") + std::to_string(levels[k]);
    return text;
}

}  // namespace

std::vector<LevelTag> CheckPuzzleFile(const TopicFile& topic, std::string_view text,
                                      const Reporter& report, const SubjectCheck* subjects,
                                      int* levelCount) {
    std::vector<XMLParser::aPuzzle> puzzles;
    std::string error;
    const bool loaded = XMLParser::Parse(text, puzzles, &error);
    if (!loaded) report.Add(Rule::kXml, error);
    if (levelCount) *levelCount = static_cast<int>(puzzles.size());

    std::vector<LevelTag> tags;
    std::vector<std::optional<int>> sizes;
    int levelsWithGiven = 0;
    std::map<std::string, std::vector<int>> uses;  // answer -> the levels that use it
    for (size_t i = 0; i < puzzles.size(); ++i) {
        const int index = static_cast<int>(i);
        const Reporter level = report.ForLevel(index + 1);
        const LevelFacts facts = CheckLevel(topic, puzzles[i], index, level, subjects);
        sizes.push_back(facts.size);
        if (facts.hasGiven) ++levelsWithGiven;
        // A use beyond the second is reported where it happens, with the levels of the others.
        for (const std::string& answer : facts.answers) {
            std::vector<int>& levels = uses[answer];
            if (static_cast<int>(levels.size()) >= kMaxAnswerUses)
                level.Add(Rule::kRepeats, answer + " is already used " +
                                              std::to_string(levels.size()) +
                                              " times in this topic (levels " + LevelList(levels) +
                                              "); an answer is used " +
                                              std::to_string(kMaxAnswerUses) + " times at most");
            levels.push_back(index + 1);
        }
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
    int previous = 0;  // the size of the level before; 0 when it is unknown
    bool first = true;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i == 0 && topic.tutorialLength > 0) continue;
        const Reporter level = report.ForLevel(static_cast<int>(i) + 1);
        const std::optional<int> size = sizes[i];
        if (!size) {
            first = false;
            previous = 0;
            continue;
        }
        const std::string shown = std::to_string(*size) + " x " + std::to_string(*size);
        if (first && *size != kFirstGridSize)
            level.Add(Rule::kSize, "the first levels are " + std::to_string(kFirstGridSize) +
                                       " x " + std::to_string(kFirstGridSize) + "; this one is " +
                                       shown);
        if (previous > 0 && *size < previous)
            level.Add(Rule::kSize, "the grid is " + shown + ", smaller than the " +
                                       std::to_string(previous) + " x " + std::to_string(previous) +
                                       " of the level before");
        if (i + 1 == sizes.size() && *size != kLastGridSize)
            level.Add(Rule::kSize, "the last level is " + shown + ", expected " +
                                       std::to_string(kLastGridSize) + " x " +
                                       std::to_string(kLastGridSize));
        first = false;
        previous = *size;
    }
    return tags;
}

}  // namespace qvvalidate
