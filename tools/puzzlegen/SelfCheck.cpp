// The content rules, checked on file text.
#include "SelfCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "ClueText.h"
#include "Grid.h"
#include "MathsClues.h"
#include "Pan.h"
#include "PuzzleXml.h"
#include "SubjectWords.h"
#include "Token.h"

namespace quorvelle::puzzlegen {

namespace {

// Reads a puzzle file back from its text and tests its levels against the content rules,
// collecting problems as strings instead of stopping at the first. CheckPuzzleFile takes a level's
// plain fields first, then its grid, its pan, the words found in the grid, and the clues, which a
// Checker compares with those words. A level whose size, marker or grid cannot be read is left
// early, because the later steps need a filled Grid. Tags and answers are gathered across levels
// for the rules on reuse, and CheckTagsUnique carries the tag rule across files.
constexpr std::size_t kMaxTitleLength = 28;
constexpr std::size_t kMaxMathsClueLength = 100;

// Takes one to six decimal digits and no sign or space, so the value stays below 1000000 and
// cannot overflow an int. `out` is written only on success, which is why callers set it
// beforehand.
bool ParseInt(const std::string& text, int* out) {
    if (text.empty() || text.size() > 6) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

bool HasSpace(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Built anew for each level, with `where` holding the file and level prefix that Fail puts before
// a message. The rest is borrowed from CheckPuzzleFile and its caller, so a Checker must not
// outlive that call.
struct Checker {
    const Topic& topic;
    const WordNet* wn;
    const SubjectWords* subject;  // null: the subject rule is not checked
    TokenKind kind;
    std::vector<std::string>* problems;
    std::string where;

    void Fail(const std::string& what) { problems->push_back(where + what); }

    // Pairs the clues of one direction with the grid's words of that direction by number, tests
    // each pair, then reports the words no clue claimed. `words` holds both directions and must
    // come from the same grid as the clues.
    void CheckClues(const std::vector<XmlClue>& clues, const std::vector<GridWord>& words,
                    bool across, const std::vector<Token>& pan) {
        const char* dir = across ? "across" : "down";
        // The pointers refer into `words`, which must not change while this map is in use.
        std::map<int, const GridWord*> expected;
        for (const GridWord& w : words) {
            if (w.across == across) expected[w.number] = &w;
        }
        std::set<int> seen;
        int previous = 0;
        for (const XmlClue& clue : clues) {
            int number = 0;
            if (!ParseInt(clue.number, &number)) {
                Fail(std::string(dir) + " clue number \"" + clue.number + "\" is not a number");
                // An unreadable number leaves `previous` and `seen` alone, so the word it was
                // meant for is also reported below as having no clue.
                continue;
            }
            // Numbers must rise strictly. A repeat such as 3 after 3 is reported here and again by
            // the duplicate test, and a clue numbered 0 fails because `previous` starts at 0.
            if (number <= previous) Fail(std::string(dir) + " clues are not in number order");
            previous = number;
            if (!seen.insert(number).second) {
                Fail(std::string(dir) + " clue " + clue.number + " appears twice");
                continue;
            }
            auto it = expected.find(number);
            if (it == expected.end()) {
                Fail(std::string(dir) + " clue " + clue.number +
                     " matches no word start under the numbering rule");
                continue;
            }
            const GridWord& word = *it->second;
            const std::string answer = WordDisplay(word.tokens, kind);
            const std::string label = std::string(dir) + " " + clue.number + " (" + answer + ")";
            if (!clue.primary || clue.primary->empty()) {
                Fail(label + " has no clue text");
            } else if (kind == TokenKind::Letters) {
                if (clue.primary->size() > kMaxClueLength)
                    Fail(label + " clue is longer than " + std::to_string(kMaxClueLength) +
                         " characters");
                if (MentionsAnswer(*clue.primary, answer, wn))
                    Fail(label + " clue \"" + *clue.primary +
                         "\" contains the answer or a form of it");
                if (subject && !subject->Defines(answer, *clue.primary))
                    Fail(label + " is not a " + topic.name +
                         " word: the sense its clue defines lies outside the topic");
            } else {
                if (clue.primary->size() > kMaxMathsClueLength)
                    Fail(label + " clue is longer than " + std::to_string(kMaxMathsClueLength) +
                         " characters");
                // The clue must yield the word's numbers in the same order and count, since the
                // vectors are compared element by element. A clue that yields no values fails too.
                auto values = EvaluateClue(*clue.primary, word.Length());
                if (!values || *values != word.tokens)
                    Fail(label + " clue \"" + *clue.primary + "\" does not compute to the answer");
            }
            // Pan tokens that did not parse were left out of `pan`, so one bad token there can
            // make words fail here as well.
            if (!CanDraw(word.tokens, pan))
                Fail(label +
                     " cannot be drawn on the pan (a pan token would be used twice or is "
                     "missing)");
        }
        for (const auto& [number, word] : expected) {
            // A clue with empty text still counts as seen, so its word is reported once, above,
            // and not a second time here.
            if (!seen.count(number))
                Fail(std::string(dir) + " word " + std::to_string(number) + " (" +
                     WordDisplay(word->tokens, kind) + ") has no clue");
        }
    }
};

}  // namespace

const std::vector<std::pair<int, int>>& TutorialCells() {
    // The largest index is 6, so 7 x 7 is the smallest grid that holds all these cells;
    // CheckPuzzleFile asks that size of the tutorial level.
    static const std::vector<std::pair<int, int>> cells = {{4, 4}, {5, 5}, {3, 5}, {4, 6}};
    return cells;
}

int TutorialWordLength(const Topic& topic) {
    return topic.kind == TopicKind::Maths ? 5 : 3;
}

// Only text that ReadPuzzleFile rejects ends the whole check early, with that one problem. A wrong
// level count is recorded and the levels present are still checked. `tags` in the result keeps the
// tags in level order, repeats included.
FileCheck CheckPuzzleFile(std::string_view text, const Topic& topic, int expectedLevels,
                          const WordNet* wn) {
    FileCheck result;
    const std::string file = topic.fileName + ": ";
    std::string error;
    auto puzzles = ReadPuzzleFile(text, &error);
    if (!puzzles) {
        result.problems.push_back(file + error);
        return result;
    }
    if (static_cast<int>(puzzles->size()) != expectedLevels)
        result.problems.push_back(file + "holds " + std::to_string(puzzles->size()) +
                                  " levels, expected " + std::to_string(expectedLevels));
    const TokenKind kind = topic.kind == TopicKind::Maths ? TokenKind::Numbers : TokenKind::Letters;
    // Declared outside the loop because each level's Checker points into it. It stays empty for
    // Maths topics and without a WordNet, and the subject rule is then skipped.
    std::optional<SubjectWords> subject;
    if (wn && topic.kind == TopicKind::Subject) {
        subject.emplace(*wn, topic, &error);
        if (!subject->Valid()) {
            result.problems.push_back(file + error);
            // With no usable subject every answer would fail, so the rule is dropped after this
            // one problem.
            subject.reset();
        }
    }
    std::map<std::string, std::vector<int>> answerLevels;  // the levels each answer is used in
    std::set<std::string> tags;
    int previousSize = 0;
    int levelsWithGiven = 0;
    for (std::size_t i = 0; i < puzzles->size(); ++i) {
        const XmlPuzzle& p = (*puzzles)[i];
        Checker check{topic,
                      wn,
                      subject ? &*subject : nullptr,
                      kind,
                      &result.problems,
                      file + "level " + std::to_string(i + 1) + ": "};
        int number = 0;
        // Level numbers must run 1, 2, 3 and so on in file order; a gap or a swap is reported at
        // each level that is out of place.
        if (!ParseInt(p.number, &number) || number != static_cast<int>(i) + 1)
            check.Fail("number is \"" + p.number + "\", expected " + std::to_string(i + 1));
        int difficulty = 0;
        if (!ParseInt(p.difficulty, &difficulty)) check.Fail("difficulty is not a number");
        if (p.tag.empty() || HasSpace(p.tag))
            check.Fail("tag \"" + p.tag + "\" is empty or has spaces");
        if (!tags.insert(p.tag).second)
            check.Fail("tag \"" + p.tag + "\" is used twice in the file");
        result.tags.push_back(p.tag);
        if (!p.title || p.title->empty()) {
            check.Fail("has no title");
        } else if (p.title->size() > kMaxTitleLength) {
            check.Fail("title \"" + *p.title + "\" is longer than " +
                       std::to_string(kMaxTitleLength) + " characters");
        }

        int size = 0;
        if (!ParseInt(p.size, &size) || size < 5 || size > 10) {
            check.Fail("grid size \"" + p.size + "\" is not 5 to 10");
            // Leaving before `previousSize` is updated means the next level is compared with the
            // last level whose size was readable.
            continue;
        }
        const bool tutorialLevel = topic.tutorial && i == 0;
        if (i == 0 && !tutorialLevel && size != 5) check.Fail("the first level is not 5 x 5");
        if (tutorialLevel && size < 7) check.Fail("the tutorial level is smaller than 7 x 7");
        // A grid may keep the size of the level before or grow. The second level of a tutorial
        // topic is let off, because it drops from 7 or more to 5, and the third is then measured
        // against that 5.
        if (i >= 1 && !(topic.tutorial && i == 1) && size < previousSize)
            check.Fail("grid is smaller than the level before");
        if (i == 1 && topic.tutorial && size != 5) check.Fail("the second level is not 5 x 5");
        // The rule holds for a full file only, so a shorter test file may end on a smaller grid.
        if (expectedLevels == kLevelsPerTopic && i + 1 == puzzles->size() && size != 10)
            check.Fail("the last level is not 10 x 10");
        previousSize = size;

        // The marker must not parse as a token of this kind, or a blocked cell could not be told
        // from a filled one: "A" is refused in a letter topic and "0" in a Maths topic.
        if (p.solid.size() != 1 || ParseToken(p.solid, kind)) {
            check.Fail("blocked-cell marker \"" + p.solid + "\" is not one non-token character");
            continue;
        }
        if (!p.grid) {
            check.Fail("has no grid");
            continue;
        }
        if (HasSpace(*p.grid)) check.Fail("grid text holds whitespace");
        auto cells = SplitGridText(*p.grid, &error);
        if (!cells) {
            check.Fail(error);
            continue;
        }
        // Cells are counted after splitting, not characters: "!#12" is four characters but one
        // cell, and a 5 x 5 grid needs 25 cells.
        if (static_cast<int>(cells->size()) != size * size) {
            check.Fail("grid text has " + std::to_string(cells->size()) + " cells, expected " +
                       std::to_string(size * size));
            continue;
        }
        // Cells run row by row, so with size 5 the cell k = 13 is row 2, column 3, counted from 0.
        // Blocked cells are never set.
        Grid grid(size);
        bool gridOk = true;
        int given = 0;
        for (int k = 0; k < size * size; ++k) {
            const GridTextCell& cell = (*cells)[static_cast<std::size_t>(k)];
            // The marker has to be tested before ParseToken, which would refuse it and report the
            // cell as a bad token.
            if (cell.text == p.solid) {
                if (cell.given) check.Fail("a blocked cell is marked as given");
                continue;
            }
            auto token = ParseToken(cell.text, kind);
            if (!token) {
                check.Fail("cell " + CellName(k / size, k % size) + " holds \"" + cell.text +
                           "\", not a " +
                           (kind == TokenKind::Letters ? "capital letter" : "number"));
                gridOk = false;
                continue;
            }
            grid.Set(k / size, k % size, *token);
            grid.SetGiven(k / size, k % size, cell.given);
            given += cell.given ? 1 : 0;
        }
        // An unreadable cell was left unset and would split or shorten words, so the checks below
        // would report faults that are not there.
        if (!gridOk) continue;
        if (given > 0) ++levelsWithGiven;

        // The pan stays empty when the level has no letters or they cannot be split. The grid is
        // still checked, and words matched to a clue are then also reported as not drawable.
        std::vector<Token> pan;
        if (!p.letters) {
            check.Fail("has no letters");
        } else {
            if (HasSpace(*p.letters)) check.Fail("pan text holds whitespace");
            auto panTokens = SplitPanText(*p.letters, &error);
            if (!panTokens) {
                check.Fail(error);
            } else {
                if (panTokens->size() != kPanSize)
                    check.Fail("pan holds " + std::to_string(panTokens->size()) +
                               " tokens, expected 10");
                for (const std::string& t : *panTokens) {
                    auto token = ParseToken(t, kind);
                    if (!token) {
                        check.Fail("pan token \"" + t + "\" is not a " +
                                   (kind == TokenKind::Letters ? "capital letter" : "number"));
                    } else {
                        pan.push_back(*token);
                    }
                }
            }
        }

        for (const auto& [r, c] : IsolatedCells(grid))
            check.Fail("cell " + CellName(r, c) + " belongs to no word of two or more cells");
        if (grid.LetterCount() == 0) check.Fail("grid has no letter cells");
        if (!IsConnected(grid)) check.Fail("grid is not connected");

        // The words carry the numbers given here, and CheckClues looks clues up by them, so both
        // steps must come before it.
        const Numbering numbering = NumberCells(grid);
        const std::vector<GridWord> words = FindWords(grid, numbering);
        std::set<std::vector<Token>> answers;
        for (const GridWord& w : words) {
            // Whole token sequences are compared over both directions, so the same answer across
            // and down in one level is a duplicate.
            if (!answers.insert(w.tokens).second)
                check.Fail("answer " + WordDisplay(w.tokens, kind) + " appears twice");
            answerLevels[WordDisplay(w.tokens, kind)].push_back(static_cast<int>(i) + 1);
            // Walks the word from its first cell, moving the column for an across word and the row
            // for a down word. One cell that is not given is enough to leave the player something
            // to fill in.
            bool allGiven = true;
            for (int k = 0; k < w.Length(); ++k) {
                allGiven = allGiven &&
                           grid.IsGiven(w.row + (w.across ? 0 : k), w.col + (w.across ? k : 0));
            }
            if (allGiven) check.Fail("every cell of " + WordDisplay(w.tokens, kind) + " is given");
            if (kind == TokenKind::Letters && p.title &&
                MentionsAnswer(*p.title, WordDisplay(w.tokens, kind), wn))
                check.Fail("title \"" + *p.title + "\" gives away the answer " +
                           WordDisplay(w.tokens, kind));
        }
        // One set serves both directions, so an across clue and a down clue may not share their
        // text either. Missing or empty clues are passed over here and left to CheckClues.
        std::set<std::string> clueTexts;
        for (const auto* list : {&p.across, &p.down}) {
            for (const XmlClue& clue : *list) {
                if (clue.primary && !clue.primary->empty() &&
                    !clueTexts.insert(*clue.primary).second)
                    check.Fail("clue \"" + *clue.primary + "\" is used for two words");
            }
        }
        check.CheckClues(p.across, words, true, pan);
        check.CheckClues(p.down, words, false, pan);

        if (tutorialLevel) {
            for (const auto& [r, c] : TutorialCells()) {
                if (!grid.IsLetter(r, c))
                    check.Fail("tutorial cell " + CellName(r, c) + " is not a letter cell");
            }
            // The board picks this word by itself, so its length depends on the layout of the
            // whole grid, not just on the cells tested above.
            const SelectedWord first = FirstSelectedWord(grid);
            if (first.length != TutorialWordLength(topic))
                check.Fail("the first word the board selects has " + std::to_string(first.length) +
                           " cells, the tutorial needs " +
                           std::to_string(TutorialWordLength(topic)));
        }
    }
    // Levels left early never reached the count, so a file with unreadable grids can be reported
    // here too. Shorter test files are exempt.
    if (levelsWithGiven == 0 && expectedLevels == kLevelsPerTopic)
        result.problems.push_back(file + "no level uses given letters");
    for (const auto& [answer, levels] : answerLevels) {
        // The limit counts uses, so two are accepted and a third is reported.
        if (static_cast<int>(levels.size()) <= kMaxAnswerUses) continue;
        std::string list;
        // Joins the levels as a phrase: 2, 5 and 9 become "2, 5 and 9", and the last separator is
        // " and " instead of a comma.
        for (std::size_t k = 0; k < levels.size(); ++k)
            list += (k == 0                   ? ""
                     : k + 1 == levels.size() ? " and "
                                              : ", ") +
                    std::to_string(levels[k]);
        result.problems.push_back(file + "answer " + answer + " is used in levels " + list +
                                  ", more than " + std::to_string(kMaxAnswerUses) + " times");
    }
    return result;
}

// The first file to use a tag is remembered as its owner, and a later use in a different file is
// reported against that owner. The order of `fileTags` therefore decides which file the message
// blames.
std::vector<std::string> CheckTagsUnique(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& fileTags) {
    std::map<std::string, std::string> firstFile;
    std::vector<std::string> problems;
    for (const auto& [file, tags] : fileTags) {
        for (const std::string& tag : tags) {
            // emplace leaves an existing entry as it is, so `it` gives the first owner. A repeat
            // within one file is passed over, as CheckPuzzleFile already reports it.
            auto [it, inserted] = firstFile.emplace(tag, file);
            if (!inserted && it->second != file)
                problems.push_back(file + ": tag \"" + tag + "\" is also used in " + it->second);
        }
    }
    return problems;
}

}  // namespace quorvelle::puzzlegen
