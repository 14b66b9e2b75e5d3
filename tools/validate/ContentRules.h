// What the shipped content must be: the eleven topic files in library order (the game's own table
// in session/Topics.h), the counts and sizes every file keeps, the tutorial levels' layout, and
// the shape of the bonus quiz resource.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qvvalidate {

inline constexpr int kLevelsPerTopic = 32;
inline constexpr int kFirstGridSize = 5;   // the first levels of a topic are 5 x 5 ...
inline constexpr int kLastGridSize = 10;   // ... growing to 10 x 10 in the last one
inline constexpr int kMinGivenLevels = 3;  // levels per topic that show given letters
inline constexpr int kMaxAnswerUses = 2;   // times one answer may be used in a topic
inline constexpr int kPanTokens = 10;

// Cells the tutorial points at on level 1 of its two topics.
inline constexpr std::array<const char*, 4> kTutorialCells = {"5-5", "6-6", "4-6", "5-7"};
// The tutorial draws the first selected word through this many pan tokens.
inline constexpr int kWordTutorialLength = 3;
inline constexpr int kMathsTutorialLength = 5;

inline constexpr int kQuizSets = 33;  // the quiz cycles through sets 0 to 32
inline constexpr int kMinQuestions = 5;
inline constexpr int kMaxQuestions = 8;
inline constexpr int kMinOptions = 3;
inline constexpr int kMaxOptions = 4;  // the quiz panel has four answer buttons

inline constexpr const char* kPuzzleFolder = "puzzles";
inline constexpr const char* kQuizFile = "BonusGame.json";

struct TopicFile {
    int position = 0;        // library position 0..10
    std::string fileName;    // e.g. "05-english-easy.xml"
    bool maths = false;      // the board holds numbers
    int tutorialLength = 0;  // length of the first selected word of level 1; 0: no tutorial
};

// The eleven topic files, in library order.
const std::vector<TopicFile>& ShippedTopics();

}  // namespace qvvalidate
