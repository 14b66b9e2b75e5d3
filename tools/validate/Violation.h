// One broken content rule, as the validator reports it: which file, which level (if any), which
// rule, and what is wrong. Every rule has a short fixed name so that a reader (or a test) can tell
// the rules apart in the report.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qvvalidate {

// The rule names used in reports.
namespace Rule {
inline constexpr const char* kFiles = "files";             // the eleven topic files, nothing else
inline constexpr const char* kXml = "xml";                 // the game's loader reads the file
inline constexpr const char* kLevels = "levels";           // 32 levels per file
inline constexpr const char* kNumber = "number";           // "number" is 1..32 in order
inline constexpr const char* kTag = "tag";                 // tags unique across all files
inline constexpr const char* kTitle = "title";             // every level has a title
inline constexpr const char* kSize = "size";               // 5 x 5 first, growing to 10 x 10
inline constexpr const char* kBoard = "board";             // the game's board can be built
inline constexpr const char* kGridText = "grid-text";      // cell tokens: N x N, right case/kind
inline constexpr const char* kPan = "pan";                 // the ten pan tokens
inline constexpr const char* kClueNumber = "clue-number";  // clues match the numbered words
inline constexpr const char* kClueText = "clue-text";      // every clue has a text
inline constexpr const char* kAnswerInClue = "answer-in-clue";
inline constexpr const char* kRepeats = "repeats";     // an answer in two levels of a topic at most
inline constexpr const char* kSubject = "subject";     // a subject topic's words are of its subject
inline constexpr const char* kDrawable = "drawable";   // every answer fits on the pan
inline constexpr const char* kLoneCell = "lone-cell";  // every letter cell is in a word
inline constexpr const char* kConnected = "connected";  // the letter cells form one piece
inline constexpr const char* kGiven = "given";          // some levels show given letters
inline constexpr const char* kTutorial = "tutorial";    // the tutorial levels' layout
inline constexpr const char* kQuizJson = "quiz-json";   // BonusGame.json reads as the game's
inline constexpr const char* kQuizSets = "quiz-sets";   // at least 33 sets
inline constexpr const char* kQuizQuestions = "quiz-questions";  // 5 to 8 per set
inline constexpr const char* kQuizOptions = "quiz-options";      // 3 or 4 per question
inline constexpr const char* kQuizCorrect = "quiz-correct";      // exactly one right option
inline constexpr const char* kQuizTime = "quiz-time";            // a positive completiontime
inline constexpr const char* kQuizText = "quiz-text";            // question and option texts
}  // namespace Rule

struct Violation {
    std::string file;  // path relative to the content folder, e.g. "puzzles/02-geography.xml"
    int level = 0;     // 1-based position of the level in its file; 0 when not about one level
    std::string rule;  // one of Rule::...
    std::string detail;

    // "file: level N: rule: detail" (without "level N: " when `level` is 0), always one line:
    // control characters (a line break in a clue or a grid text) are written as escapes.
    std::string Format() const;
};

using Violations = std::vector<Violation>;

// Adds violations about one file, or one level of it, to a list.
struct Reporter {
    Violations* out;
    std::string file;
    int level = 0;

    void Add(const char* rule, std::string detail) const {
        out->push_back({file, level, rule, std::move(detail)});
    }
    Reporter ForLevel(int oneBased) const { return {out, file, oneBased}; }
};

}  // namespace qvvalidate
