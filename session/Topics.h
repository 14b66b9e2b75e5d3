// The eleven topics in library order. A topic is identified by its library position (0..10);
// the backend's topic id is position + 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Library positions (also the challenge topic numbering).
enum class ChallengePuzzleTopicID : std::int32_t {
    English2 = 0,
    Medical = 1,
    Geography = 2,
    Grammar = 3,
    Sports = 4,
    English = 5,
    English1 = 6,
    Science = 7,
    English3 = 8,
    MathsEasy = 9,
    MathsHard = 10,
};

// Backend topic ids (position + 1).
enum class TopicId : std::int32_t {
    English2 = 1,
    Medical = 2,
    Geography = 3,
    Grammar = 4,
    Sports = 5,
    English = 6,
    English1 = 7,
    Science = 8,
    English3 = 9,
    MathsEasy = 10,
    MathsHard = 11,
};

namespace Topics {

inline constexpr int kCount = 11;
inline constexpr int kWordTutorialPosition = 5;   // "English Easy"
inline constexpr int kMathsTutorialPosition = 9;  // "Maths Easy"

// Display names by library position, exactly as the level banner shows them.
inline constexpr std::array<std::string_view, kCount> kDisplayNames = {
    "English Hard",   "Medical", "Geography",      "Grammer",    "Sports",    "English Easy",
    "English Medium", "Science", "English Master", "Maths Easy", "Maths Hard"};

// Puzzle file names under content/puzzles, by library position.
inline constexpr std::array<std::string_view, kCount> kPuzzleFiles = {
    "00-english-hard.xml",   "01-medical.xml",      "02-geography.xml",      "03-grammar.xml",
    "04-sports.xml",         "05-english-easy.xml", "06-english-medium.xml", "07-science.xml",
    "08-english-master.xml", "09-maths-easy.xml",   "10-maths-hard.xml"};

inline constexpr bool IsMaths(int position) {
    return position == 9 || position == 10;
}
inline constexpr bool IsValidPosition(int position) {
    return position >= 0 && position < kCount;
}

// The display name at `position`, or an empty text for a position outside 0..10.
inline constexpr std::string_view DisplayName(int position) {
    return IsValidPosition(position) ? kDisplayNames[static_cast<size_t>(position)]
                                     : std::string_view{};
}

}  // namespace Topics
