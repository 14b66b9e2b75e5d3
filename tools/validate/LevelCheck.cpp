// The rules of one level.
#include "LevelCheck.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BoardWords.h"
#include "ClueAnswer.h"
#include "SubjectCheck.h"
#include "crossword/BoardLayout.h"
#include "crossword/PuzzleTokens.h"

namespace qvvalidate {

namespace {

bool IsBlank(const std::optional<std::string>& text) {
    return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

size_t CountChars(std::string_view text) {
    // Advances by whole characters, so an accented letter of several bytes counts once. CharLength
    // has to return at least 1, or the loop would not end.
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += PuzzleTokens::CharLength(text, pos))
        ++count;
    return count;
}

bool IsCellToken(const std::string& token, bool maths) {
    // A letter cell is exactly one byte from A to Z, which rules out lower case and accented
    // letters. For maths, "7", "07" and "12" pass while "123" and an empty token do not.
    if (!maths) return token.size() == 1 && token[0] >= 'A' && token[0] <= 'Z';
    if (token.empty() || token.size() > 2) return false;
    for (char c : token)
        if (c < '0' || c > '9') return false;
    return true;
}

const char* TokenKind(bool maths) {
    return maths ? "a number of one or two digits" : "an upper-case letter A to Z";
}

std::string Answer(const BoardWord& w, bool maths) {
    std::string text;
    // Numbers are joined with spaces because they vary in length: without them, 1 and 12 would
    // read the same as 11 and 2. Letters are joined directly, as the clue test needs the plain
    // word.
    for (const std::string& t : w.tokens)
        text += (maths && !text.empty() ? " " : "") + t;
    return text;
}

std::string WordLabel(const BoardWord& w, bool maths) {
    // Gives labels such as "across 5 (CAT)", so a report can be matched to the board without
    // counting cells.
    return std::string(w.across ? "across " : "down ") + std::to_string(w.number) + " (" +
           Answer(w, maths) + ")";
}

// The pan tokens, or nothing when the pan text cannot be read at all.
std::optional<std::vector<std::string>> CheckPan(const TopicFile& topic,
                                                 const XMLParser::aPuzzle& puzzle,
                                                 const Reporter& report) {
    if (!puzzle.letters) {
        report.Add(Rule::kPan, "the level has no <letters>; the board cannot open it");
        return std::nullopt;
    }
    std::vector<std::string> pan;
    std::string error;
    if (!PuzzleTokens::TokenisePan(*puzzle.letters, pan, &error)) {
        report.Add(Rule::kPan, error);
        return std::nullopt;
    }
    // The tokeniser stops after ten tokens; writing them back shows what it left unread.
    std::string readBack;
    // A two-character token is written with a leading "#", the way it stands in the pan text: the
    // tokens 1 and 12 become "1#12", four characters long.
    for (const std::string& t : pan)
        readBack += (CountChars(t) == 2 ? "#" : "") + t;
    // Compares lengths only. The text written back has to match the start of the pan text
    // character for character, because its length is used as the position where the unread rest
    // begins.
    if (readBack.size() < puzzle.letters->size())
        report.Add(Rule::kPan, "the pan text holds more than ten tokens; the board leaves out \"" +
                                   puzzle.letters->substr(readBack.size()) + "\"");
    // Applies to letter pans alone; a maths pan may hold fewer tokens without a report here.
    if (!topic.maths && pan.size() != static_cast<size_t>(kPanTokens))
        report.Add(Rule::kPan, "the pan holds " + std::to_string(pan.size()) +
                                   " tokens; a letter pan needs exactly ten");
    for (const std::string& t : pan)
        if (!IsCellToken(t, topic.maths))
            report.Add(Rule::kPan, "pan token \"" + t + "\" is not " + TokenKind(topic.maths));
    // Wrong tokens or a wrong count have been reported but do not withhold the pan, so the level
    // can still be checked for words that cannot be drawn.
    return pan;
}

// The grid text under the game's tokeniser; false when the board cannot be built from it, or
// when the blocked-cell marker is unusable (every judgement of the board would then be noise).
bool CheckGridText(const TopicFile& topic, const XMLParser::aPuzzle& puzzle, int n,
                   LevelFacts& facts, const Reporter& report) {
    const std::string solid = puzzle.puzzleSolid.value_or("");
    // The marker must not be readable as a cell's content: a marker "X" in a letter topic, or "7"
    // in a maths topic, would make blocked cells and real ones look alike.
    if (CountChars(solid) != 1 || solid == "!" || solid == "#" || IsCellToken(solid, topic.maths)) {
        report.Add(Rule::kGridText, "the blocked-cell marker \"" + solid +
                                        "\" is not one character apart from the cell tokens");
        return false;
    }
    PuzzleTokens::GridTokens grid;
    std::string error;
    // The grid text is dereferenced without a test here; CheckLevel returns before this call when
    // the level has none.
    if (!PuzzleTokens::TokeniseGrid(*puzzle.puzzleData, grid, &error)) {
        report.Add(Rule::kGridText, error);
        return false;
    }
    const size_t cells = static_cast<size_t>(n * n);
    // Surplus tokens are reported but do not fail the grid. For a 5 x 5 grid, the 26th token is
    // the first one too many.
    if (grid.tokens.size() > cells)
        report.Add(Rule::kGridText, "the grid text holds " + std::to_string(grid.tokens.size()) +
                                        " tokens, more than the " + std::to_string(cells) +
                                        " of a " + std::to_string(n) + " x " + std::to_string(n) +
                                        " grid; the board ignores the rest");
    // Bounds the loop on both sides: surplus tokens have no cell to be named after, and a short
    // text has no token for the last cells.
    const size_t read = std::min(cells, grid.tokens.size());
    for (size_t i = 0; i < read; ++i) {
        const std::string name = std::to_string(i / static_cast<size_t>(n) + 1) + "-" +
                                 std::to_string(i % static_cast<size_t>(n) + 1);
        // Blocked cells leave the loop here, because the marker is by the rule above no cell token
        // and would fail the next test.
        if (grid.tokens[i] == solid) {
            if (grid.given[i])
                report.Add(Rule::kGiven, "cell " + name + " is blocked but marked as given");
            continue;
        }
        // A wrong token is reported for its cell and the loop goes on, so one pass lists them all;
        // the function still returns true.
        if (!IsCellToken(grid.tokens[i], topic.maths))
            report.Add(Rule::kGridText, "cell " + name + " holds \"" + grid.tokens[i] + "\", not " +
                                            TokenKind(topic.maths));
        // Set by a cell that is not blocked; a blocked cell marked as given has left the loop and
        // does not make the level count as one with given letters.
        if (grid.given[i]) facts.hasGiven = true;
    }
    return true;
}

void CheckClues(const std::vector<XMLParser::clue>& clues, bool across,
                const std::vector<BoardWord>& words, const TopicFile& topic,
                const SubjectCheck* subjects, const Reporter& report) {
    const char* direction = across ? "across" : "down";
    // Maps a start number to its word in this direction only, since an across and a down word may
    // share a number. The pointers refer to the caller's words, which must outlive this map.
    std::map<std::int32_t, const BoardWord*> starts;
    for (const BoardWord& w : words)
        if (w.across == across) starts[w.number] = &w;
    std::map<std::int32_t, int> seen;
    for (const XMLParser::clue& clue : clues) {
        // The board has been built, so every clue number is an integer.
        const std::int32_t number =
            PuzzleTokens::ParseDecimal(clue.number.value_or("")).value_or(0);
        const std::string label = std::string(direction) + " clue " + std::to_string(number);
        // Testing for exactly 2 reports a repeated number once, even when it occurs three or more
        // times.
        if (++seen[number] == 2)
            report.Add(Rule::kClueNumber,
                       label + " appears more than once; the board keeps only the last");
        const auto it = starts.find(number);
        if (it == starts.end()) {
            report.Add(Rule::kClueNumber, label + " names no cell where " +
                                              (across ? "an " : "a ") + direction +
                                              " word of two or more cells starts");
            // Without a word there is no answer to hold the clue text against, so the remaining
            // tests are skipped.
            continue;
        }
        const BoardWord& word = *it->second;
        if (IsBlank(clue.primary)) {
            report.Add(Rule::kClueText, WordLabel(word, topic.maths) + " has no clue text");
        } else if (!topic.maths) {
            // Reached with a clue text present, so dereferencing it below is valid. Maths answers
            // are numbers, and neither the answer-in-clue test nor the subject test is applied to
            // them.
            const std::string answer = Answer(word, false);
            if (ClueContainsAnswer(*clue.primary, answer))
                report.Add(Rule::kAnswerInClue, WordLabel(word, false) + ": the clue \"" +
                                                    *clue.primary + "\" contains the answer");
            // The null test comes first because the subject check is optional; without it, this
            // rule is left out.
            if (subjects && !subjects->Belongs(topic.position, answer, *clue.primary))
                report.Add(Rule::kSubject, WordLabel(word, false) + " is not a " +
                                               subjects->TopicName(topic.position) +
                                               " word: WordNet has no " +
                                               "sense of it in the topic that the clue \"" +
                                               *clue.primary + "\" defines");
        }
    }
    // The reverse direction: words that no clue number named. A word whose clue is blank is in
    // seen already and is not reported a second time.
    for (const auto& [number, word] : starts)
        if (!seen.count(number))
            report.Add(Rule::kClueNumber, WordLabel(*word, topic.maths) + " has no clue");
}

void CheckDrawable(const std::vector<BoardWord>& words, const std::vector<std::string>& pan,
                   const TopicFile& topic, const Reporter& report) {
    std::map<std::string, int> offered;
    // Counts how often the pan offers a token, since a pan may hold the same letter more than
    // once.
    for (const std::string& t : pan)
        if (!t.empty()) ++offered[t];
    for (const BoardWord& w : words) {
        // Counted afresh for each word, because the whole pan is available again for the next one.
        std::map<std::string, int> needed;
        for (const std::string& t : w.tokens)
            ++needed[t];
        std::string lacking;
        // LEVEL needs E twice, L twice and V once; on a pan with a single L, the report reads "L
        // (needs 2, the pan has 1)".
        for (const auto& [token, count] : needed) {
            const int has = offered.count(token) ? offered.at(token) : 0;
            if (count <= has) continue;
            lacking += (lacking.empty() ? "" : ", ") + token + " (needs " + std::to_string(count) +
                       ", the pan has " + std::to_string(has) + ")";
        }
        if (!lacking.empty())
            report.Add(Rule::kDrawable,
                       WordLabel(w, topic.maths) + " cannot be drawn on the pan: " + lacking);
    }
}

void CheckTutorial(const BoardLayout& layout, const TopicFile& topic, const Reporter& report) {
    for (const char* name : kTutorialCells) {
        const std::string text = name;
        const size_t dash = text.find('-');
        // Turns the 1-based name into 0-based indices: "5-7" becomes row 4 and column 6.
        const int row = std::stoi(text.substr(0, dash)) - 1;
        const int column = std::stoi(text.substr(dash + 1)) - 1;
        // Tested before IsLetter so that a grid that is too small gets its own message: on a 6 x 6
        // grid, column 6 of "5-7" lies outside.
        if (row >= layout.size || column >= layout.size) {
            report.Add(Rule::kTutorial, "the tutorial points at cell " + text + ", outside the " +
                                            std::to_string(layout.size) + " x " +
                                            std::to_string(layout.size) + " grid");
        } else if (!layout.IsLetter(row, column)) {
            report.Add(Rule::kTutorial,
                       "the tutorial points at cell " + text + ", which is not a letter cell");
        }
    }
    const std::vector<int> first = FirstSelectedWord(layout);
    // An empty selection has length 0 and differs from the required length too, as this check runs
    // only for topics where that length is above 0.
    if (static_cast<int>(first.size()) != topic.tutorialLength) {
        // front may not be called on an empty list, so a board without a selection is described as
        // "nothing".
        std::string where = first.empty() ? "nothing" : CellName(layout, first.front());
        if (first.size() > 1) where += " to " + CellName(layout, first.back());
        report.Add(Rule::kTutorial, "the word a fresh board selects first (" + where + ") has " +
                                        std::to_string(first.size()) +
                                        " cells; the tutorial draws " +
                                        std::to_string(topic.tutorialLength));
    }
}

}  // namespace

LevelFacts CheckLevel(const TopicFile& topic, const XMLParser::aPuzzle& puzzle, int index,
                      const Reporter& report, const SubjectCheck* subjects) {
    LevelFacts facts;
    const auto number = PuzzleTokens::ParseDecimal(puzzle.number.value_or(""));
    // The index counts from 0 and levels from 1, so the level at index 0 must carry the number 1.
    // A number that cannot be parsed is reported the same way.
    if (!number || *number != index + 1)
        report.Add(Rule::kNumber, "number is \"" + puzzle.number.value_or("") + "\", expected " +
                                      std::to_string(index + 1));
    if (IsBlank(puzzle.tag)) report.Add(Rule::kTag, "the level has no tag");
    if (IsBlank(puzzle.title)) report.Add(Rule::kTitle, "the level has no title");

    if (!puzzle.puzzleSize || !puzzle.puzzleData) {
        report.Add(Rule::kGridText, "the level has no <grid>");
        // The pan does not depend on the grid, so it is still checked before leaving and its
        // problems show up in the same run.
        CheckPan(topic, puzzle, report);
        return facts;
    }
    const auto size = PuzzleTokens::ParseDecimal(*puzzle.puzzleSize);
    // The range test must precede any use of the size, which the grid check multiplies and divides
    // by.
    if (!size || *size < kFirstGridSize || *size > kLastGridSize) {
        report.Add(Rule::kSize, "grid size \"" + *puzzle.puzzleSize + "\" is not " +
                                    std::to_string(kFirstGridSize) + " to " +
                                    std::to_string(kLastGridSize));
        CheckPan(topic, puzzle, report);
        return facts;
    }
    // Stored once the size has been accepted; the earlier returns hand back the facts without it.
    facts.size = size;
    const auto pan = CheckPan(topic, puzzle, report);
    const bool gridReadable = CheckGridText(topic, puzzle, *size, facts, report);
    // Both checks have run before this test, so a bad pan does not hide a bad grid text. The board
    // needs both to be readable.
    if (!pan || !gridReadable) return facts;

    // The board is built as the game builds it. A short letter pan is already reported above, so
    // the board is asked to accept it (as it does for a Maths pan) to judge the rest of the level;
    // a level number that is no integer is reported above too and does not stop the board here.
    XMLParser::aPuzzle record = puzzle;
    if (!number) record.number = "0";
    BoardLayout layout;
    std::string error;
    if (!BuildBoardLayout(record, /*mathsTopic=*/true, layout, &error)) {
        report.Add(Rule::kBoard, error);
        return facts;
    }

    for (int cell : LoneCells(layout))
        report.Add(Rule::kLoneCell,
                   "cell " + CellName(layout, cell) + " belongs to no word of two or more cells");
    const int pieces = CountPieces(layout);
    if (pieces == 0) report.Add(Rule::kConnected, "the grid has no letter cell");
    if (pieces > 1)
        report.Add(Rule::kConnected,
                   "the letter cells form " + std::to_string(pieces) + " separate pieces");

    // The words come from the finished layout, so their numbers are the ones the board gives its
    // cells, and the clues are matched against those.
    const std::vector<BoardWord> words = FindWords(layout);
    for (const BoardWord& w : words)
        facts.answers.push_back(Answer(w, topic.maths));
    CheckClues(puzzle.acrossClues, true, words, topic, subjects, report);
    CheckClues(puzzle.downClues, false, words, topic, subjects, report);
    // The pan is known to be present here, because the function returned above when it could not
    // be read.
    CheckDrawable(words, *pan, topic, report);
    // Index 0 is level 1, the level the tutorial runs on; topics without a tutorial have length 0
    // and skip this.
    if (index == 0 && topic.tutorialLength > 0) CheckTutorial(layout, topic, report);
    return facts;
}

}  // namespace qvvalidate
