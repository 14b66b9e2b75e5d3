// What the server knows of the game's content: the level count of each of the 11 topics and the
// number of words of each level (read from the same puzzle files the game ships), and the largest
// score one bonus quiz can pay.
// Loaded once at start; read-only afterwards.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::server {

class PuzzleCatalog {
  public:
    static constexpr int kTopics = 11;
    static constexpr int kPointsPerQuestion = 10;
    static constexpr int kDefaultBonusMaxScore = 100;  // without a question resource: 10 questions

    // Reads the topic files of `puzzlesDir` ("NN-name.xml" is topic id NN + 1; a folder without
    // such names is read in file-name order) and the question resource "BonusGame.json" beside
    // that folder. Problems are reported in `warnings`
    // (the server still starts: a topic without a file has no levels).
    static PuzzleCatalog Load(const std::filesystem::path& puzzlesDir,
                              std::vector<std::string>* warnings);

    // Levels of topic `topicId` (1..11); 0 for an unknown topic.
    int LevelCount(int topicId) const;
    // Words (clues) of level `index` (0-based) of topic `topicId`; 0 for an unknown level.
    int WordCount(int topicId, int index) const;
    int BonusMaxScore() const { return bonusMaxScore_; }

    // Counts the crossword_puzzle elements of an XML text (comments, CDATA and processing
    // instructions are skipped).
    static int CountPuzzles(std::string_view xml);
    // The clue elements of each crossword_puzzle element of an XML text, in file order (skipping
    // comments, CDATA and processing instructions as CountPuzzles does).
    static std::vector<int> WordsPerPuzzle(std::string_view xml);
    // 10 points per question of the longest question set of a "BonusGame" JSON text; 0 when the
    // text is not such a resource.
    static int BonusMaxScoreOf(std::string_view json);

  private:
    std::array<std::vector<int>, kTopics> words_{};  // per topic, the words of each level
    int bonusMaxScore_ = kDefaultBonusMaxScore;
};

}  // namespace quorvelle::server
