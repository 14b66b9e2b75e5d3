// Each content rule on a copy of the shipped content with one fixture applied: the fault is
// reported under its rule, at the right file and level, and nothing else is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ContentFixture.h"

namespace {

using qvtest::ContentCopy;
using qvtest::Lines;
using qvvalidate::Violation;

// The baseline the other cases rest on. Each of them starts from the same copy and adds one
// change, so a violation here would also turn up there as an unexpected report.
TEST(ContentCopyTest, UnchangedShippedContentKeepsEveryRule) {
    ContentCopy copy;
    const auto report = copy.Validate();
    EXPECT_TRUE(report.violations.empty()) << Lines(report.violations);
    // The puzzle counts are exact, 11 files of 32 levels or 352 in all, which is the total the
    // program prints for the same content. The quiz count below is only a lower bound, so the quiz
    // may grow without touching this test.
    EXPECT_EQ(report.puzzleFiles, 11);
    EXPECT_EQ(report.levels, 11 * 32);
    EXPECT_GE(report.quizSets, 33);
}

// Fixtures that change content without breaking a rule.
class GoodFixtureTest : public ::testing::TestWithParam<const char*> {};

// The parameter is a fixture name. No file or level goes with it because nothing at all may be
// reported, under whatever rule.
TEST_P(GoodFixtureTest, KeepsEveryRule) {
    ContentCopy copy;
    // The fixture has to be applied before Validate, which judges the folder as it stands at the
    // time of the call.
    copy.Apply(GetParam());
    const auto report = copy.Validate();
    EXPECT_TRUE(report.violations.empty()) << Lines(report.violations);
}

// Each name becomes a test of its own with its own ContentCopy, so these changes are never
// combined.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoodFixtureTest,
                         ::testing::Values("valid-level",     // a 5 x 5 cross
                                           "valid-tutorial",  // 7 x 7 level 1 before 5 x 5 level 2
                                           // digits of the answer in a Maths clue are no fault
                                           "maths-answer-in-clue"));

// One row of the tables below. The rows fill the fields by position, so reordering the fields
// means rewriting the rows.
struct BrokenCase {
    const char* fixture;
    // Must hold at least one rule, since the test calls front() on it. The first is the one whose
    // place and text are checked; the order of the rest does not matter.
    std::vector<std::string> rules;  // every rule the fault breaks
    // Compared as a whole, so it has to be the path relative to the content folder, with its
    // subfolder.
    const char* file;                // where the first of them is reported ...
    int level;                       // ... (0: about the whole file)
    // Searched for as a substring, so a row quotes only the telling part of the message.
    const char* detail;              // ... and part of what the report says
};

// GoogleTest finds this through the namespace of BrokenCase, so it must stay beside the struct.
// Without it a failing case would be shown as raw bytes instead of its fixture name.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.fixture;
}

// Empty on purpose: it lets the five tables below share the one test body.
class BrokenFixtureTest : public ::testing::TestWithParam<BrokenCase> {};

// Checks three things: the first rule is reported at the stated place with the stated text, every
// other listed rule is reported somewhere, and no unlisted rule is reported.
TEST_P(BrokenFixtureTest, IsReportedUnderItsRule) {
    const BrokenCase& c = GetParam();
    ContentCopy copy;
    copy.Apply(c.fixture);
    const auto report = copy.Validate();
    const auto& all = report.violations;
    // Searches all reports instead of looking at the first, since one fault may give several and
    // their order is no concern of this test.
    const bool named = std::any_of(all.begin(), all.end(), [&](const Violation& v) {
        return v.rule == c.rules.front() && v.file == c.file && v.level == c.level &&
               v.detail.find(c.detail) != std::string::npos;
    });
    // EXPECT and not ASSERT, so that the two checks below still run and show the whole picture
    // when this one fails.
    EXPECT_TRUE(named) << "expected " << c.rules.front() << " at " << c.file << " level " << c.level
                       << " saying \"" << c.detail << "\"; got:\n"
                       << Lines(all);
    // The rule names without repeats, for the lookup that follows.
    std::set<std::string> seen;
    for (const Violation& v : all)
        seen.insert(v.rule);
    // This matters for rows with two rules. For grid-lower-case the search above settles grid-text
    // only, and this loop demands the pan report as well.
    for (const std::string& rule : c.rules)
        EXPECT_TRUE(seen.count(rule)) << "no report under " << rule << ":\n" << Lines(all);
    // The opposite direction: a report under a rule the row does not list fails the case. Only the
    // rule name is compared, so a fault may give several reports under one listed rule.
    for (const Violation& v : all) {
        EXPECT_NE(std::find(c.rules.begin(), c.rules.end(), v.rule), c.rules.end())
            << "unexpected report: " << v.Format();
    }
}

// The rows keep these pointers until their tests run, which is sound because string literals live
// as long as the program. English Medium carries the general cases; the two easy topics serve the
// tutorial and the number grid.
constexpr const char* kEnglishMedium = "puzzles/06-english-medium.xml";
constexpr const char* kEnglishEasy = "puzzles/05-english-easy.xml";
constexpr const char* kMathsEasy = "puzzles/09-maths-easy.xml";

// Level 0 throughout, because these reports concern a whole file. A file that cannot be parsed, or
// has one level too few, offers no single level to blame.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"files-missing", {"files"}, "puzzles/03-grammar.xml", 0, "missing"},
        BrokenCase{"files-stray", {"files"}, "puzzles/11-extra.xml", 0, "not one of the eleven"},
        BrokenCase{"xml-broken", {"xml"}, kEnglishMedium, 0, "not well-formed"},
        BrokenCase{"xml-missing-attribute", {"xml"}, kEnglishMedium, 0, "\"solid\""},
        BrokenCase{"levels-31", {"levels"}, kEnglishMedium, 0, "31 levels, expected 32"}));

// Levels are reported by their position: the level whose number reads "7" is still reported as
// level 4. For a tag used in two files the report falls on the later file and names the earlier
// use. A blank title gives the same message as an absent one.
INSTANTIATE_TEST_SUITE_P(
    Records, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"number-out-of-order", {"number"}, kEnglishMedium, 4, "\"7\", expected 4"},
        BrokenCase{"tag-across-files",
                   {"tag"},
                   kEnglishMedium,
                   4,
                   "\"sports-05\" is already used by puzzles/04-sports.xml level 5"},
        BrokenCase{"tag-within-file", {"tag"}, kEnglishMedium, 4, "already used by level 3"},
        BrokenCase{"tag-missing", {"tag"}, kEnglishMedium, 4, "no tag"},
        BrokenCase{"title-missing", {"title"}, kEnglishMedium, 4, "no title"},
        BrokenCase{"title-blank", {"title"}, kEnglishMedium, 4, "no title"}));

// Sizes may not shrink from one level to the next, and the first and last levels have bounds of
// their own. The value 11 lies just past the permitted 5 to 10. Compare valid-tutorial above,
// where a 7 x 7 level 1 before a 5 x 5 level 2 draws no report.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"size-smaller", {"size"}, kEnglishMedium, 12, "smaller than the 6 x 6"},
        BrokenCase{"size-last", {"size"}, kEnglishMedium, 32, "the last level is 5 x 5"},
        BrokenCase{"size-first",
                   {"size"},
                   kEnglishMedium,
                   1,
                   "the first levels are 5 x 5; this one is 6 x 6"},
        BrokenCase{"size-out-of-range", {"size"}, kEnglishMedium, 4, "\"11\" is not 5 to 10"},
        BrokenCase{"size-not-integer", {"size"}, kEnglishMedium, 4, "\"five\""}));

// A 5 x 5 board needs 25 tokens. With 24 the board rule reports, while with 26 the grid-text rule
// does. The two rows with a wrong letter in a cell also expect a pan report, so both rules are
// listed.
INSTANTIATE_TEST_SUITE_P(
    GridAndPan, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"board-short-grid", {"board"}, kEnglishMedium, 4, "24 tokens, fewer than 25"},
        BrokenCase{"board-clue-number", {"board"}, kEnglishMedium, 4, "\"two\" is not an integer"},
        BrokenCase{
            "grid-lower-case", {"grid-text", "pan"}, kEnglishMedium, 4, "cell 3-3 holds \"a\""},
        BrokenCase{"grid-surplus", {"grid-text"}, kEnglishMedium, 4, "26 tokens, more than the 25"},
        BrokenCase{"grid-whitespace", {"grid-text"}, kEnglishMedium, 4, "30 tokens"},
        BrokenCase{"grid-cut-token", {"grid-text"}, kEnglishMedium, 4, "inside a \"#\" token"},
        BrokenCase{"grid-solid-letter", {"grid-text"}, kEnglishMedium, 4, "marker \"A\""},
        BrokenCase{"maths-grid-letter", {"grid-text", "pan"}, kMathsEasy, 4, "\"O\", not a number"},
        BrokenCase{"pan-short", {"pan"}, kEnglishMedium, 4, "holds 9 tokens"},
        BrokenCase{"pan-long", {"pan"}, kEnglishMedium, 4, "leaves out \"F\""},
        BrokenCase{"pan-lower-case", {"pan"}, kEnglishMedium, 4, "\"d\" is not an upper-case"},
        BrokenCase{"pan-missing", {"pan"}, kEnglishMedium, 4, "no <letters>"},
        BrokenCase{"given-blocked", {"given"}, kEnglishMedium, 4, "cell 1-1 is blocked"}));

// A word may appear twice in a topic, so TRAIN in levels 4 and 5 passes and the third use is
// reported at level 6. The pan is counted letter by letter: a word with two Ts cannot be drawn
// from a pan with one. An answer is also found inside a longer word, as TRAIN is in "strain".
INSTANTIATE_TEST_SUITE_P(
    Words, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"lone-cell", {"lone-cell", "connected"}, kEnglishMedium, 4, "cell 5-1"},
        BrokenCase{"disconnected", {"connected"}, kEnglishMedium, 4, "2 separate pieces"},
        BrokenCase{"clue-stray", {"clue-number"}, kEnglishMedium, 4, "across clue 5 names no cell"},
        BrokenCase{
            "clue-missing", {"clue-number"}, kEnglishMedium, 4, "down 1 (STARE) has no clue"},
        BrokenCase{"clue-wrong-direction", {"clue-number"}, kEnglishMedium, 4, "down clue 2 names"},
        BrokenCase{"clue-twice", {"clue-number"}, kEnglishMedium, 4, "across clue 2 appears more"},
        BrokenCase{
            "clue-no-text", {"clue-text"}, kEnglishMedium, 4, "across 2 (TRAIN) has no clue"},
        BrokenCase{"clue-empty-text", {"clue-text"}, kEnglishMedium, 4, "down 1 (STARE)"},
        BrokenCase{"answer-whole-word", {"answer-in-clue"}, kEnglishMedium, 4, "across 2 (TRAIN)"},
        BrokenCase{"answer-prefix", {"answer-in-clue"}, kEnglishMedium, 4, "\"What a watcher"},
        BrokenCase{"answer-inside-word", {"answer-in-clue"}, kEnglishMedium, 4, "under strain"},
        BrokenCase{"repeats-third-use",
                   {"repeats"},
                   kEnglishMedium,
                   6,
                   "TRAIN is already used 2 times in this topic (levels 4 and 5)"},
        BrokenCase{"not-drawable", {"drawable"}, kEnglishMedium, 4, "TRAIN) cannot be drawn"},
        BrokenCase{
            "not-drawable-twice", {"drawable"}, kEnglishMedium, 4, "T (needs 2, the pan has 1)"}));

// The tutorial is tied to level 1 of the easy topics. It draws a first word of 5 cells, so words
// of 4 cells (1-1 to 1-4) and 3 cells are both reported, as are cells it points at that hold no
// letter or lie off the board.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"tutorial-first-word", {"tutorial"}, kEnglishEasy, 1, "(1-1 to 1-4) has 4"},
        BrokenCase{"tutorial-cell", {"tutorial"}, kEnglishEasy, 1, "cell 5-7, which is not"},
        BrokenCase{"tutorial-small", {"tutorial"}, kEnglishEasy, 1, "cell 6-6, outside"},
        BrokenCase{"tutorial-maths",
                   {"tutorial"},
                   kMathsEasy,
                   1,
                   "has 3 cells; the tutorial "
                   "draws 5"}));

// Uses Edit because the change touches every level of the file, whereas a fixture block replaces
// one level or the whole text.
TEST(GivenLettersTest, ATopicWithoutGivenLettersIsReported) {
    ContentCopy copy;
    copy.Edit("puzzles/04-sports.xml", [](std::string& text) {
        // Every "!" of every grid text goes; the rest of the file stays as it is.
        for (size_t at = text.find("<grid"); at != std::string::npos;
             at = text.find("<grid", at + 1)) {
            // The search for "<grid" cannot stop at a closing tag, which has a slash after the
            // bracket. Each opening tag is taken to have its "</grid>".
            const size_t end = text.find("</grid>", at);
            // These iterators are made anew on every round, since erase invalidates them. The
            // index at stays good, because only text behind it is removed.
            const auto first = text.begin() + static_cast<std::ptrdiff_t>(at);
            const auto last = text.begin() + static_cast<std::ptrdiff_t>(end);
            // remove closes the gaps within the grid text and returns the new end; erase then
            // drops the leftover characters up to the closing tag.
            text.erase(std::remove(first, last, '!'), last);
        }
    });
    const auto report = copy.Validate();
    // ASSERT, because front() below needs an element. One report is expected for the whole topic,
    // not one per level.
    ASSERT_EQ(report.violations.size(), 1u) << Lines(report.violations);
    const Violation& v = report.violations.front();
    // A report about a whole file has no "level N" part between the path and the rule.
    EXPECT_EQ(v.Format(),
              "puzzles/04-sports.xml: given: 0 levels show given letters (\"!\"), expected at "
              "least 3");
}

// Control characters must come out as visible escapes, or one report would spread over two lines.
// A line feed turns into \n, a tab into \t and the byte 1 into \x01.
TEST(ReportTest, ALineBreakInTheContentStaysOnTheReportLine) {
    const Violation v{"puzzles/x.xml", 2, "grid-text", "cell 1-1 holds \"\n\", then \t\x01."};
    EXPECT_EQ(v.Format(),
              "puzzles/x.xml: level 2: grid-text: cell 1-1 holds \"\\n\", then \\t\\x01.");
}

// The three fixtures change three different files, so none undoes another.
TEST(ReportTest, EveryViolationIsListedOnItsOwnLine) {
    ContentCopy copy;
    copy.Apply("files-missing");
    copy.Apply("number-out-of-order");
    copy.Apply("tutorial-maths");
    const auto report = copy.Validate();
    std::vector<std::string> lines;
    for (const Violation& v : report.violations)
        lines.push_back(v.Format());
    // Comparing whole vectors fixes the number, the wording and the order of the reports, which
    // here follows the file names.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "puzzles/03-grammar.xml: files: the topic file is missing or cannot be "
                         "read",
                         "puzzles/06-english-medium.xml: level 4: number: number is \"7\", "
                         "expected 4",
                         "puzzles/09-maths-easy.xml: level 1: tutorial: the word a fresh board "
                         "selects first (1-1 to 1-3) has 3 cells; the tutorial draws 5"}));
}

// The subject rule reads WordNet (slow to load under the sanitizers: one test reads it once);
// it skips without the Debian package wordnet-base. The shipped content keeps the rule: the ctest
// validate_shipped_content runs the validator with it.
TEST(SubjectRuleTest, JudgesASubjectWordByTheSenseItsClueDefines) {
    const qvvalidate::SubjectCheck* subjects = qvtest::InstalledWordNet();
    // GTEST_SKIP leaves the test body, so the pointer is not null wherever it is dereferenced
    // below.
    if (!subjects) GTEST_SKIP() << "wordnet-base is not installed";
    {
        // RUM clued as the card game: a game, but no sport.
        ContentCopy copy;
        // Each block has its own copy, so the three fixtures do not add up.
        copy.Apply("subject-card-game");
        const auto report = copy.Validate(*subjects);
        // Only the subject rule may object: the changed level has to be sound in every other way.
        ASSERT_EQ(report.violations.size(), 1u) << Lines(report.violations);
        const Violation& v = report.violations.front();
        EXPECT_EQ(v.file, "puzzles/04-sports.xml");
        EXPECT_EQ(v.level, 4);
        EXPECT_EQ(v.rule, "subject");
        EXPECT_NE(v.detail.find("across 1 (RUM) is not a Sports word"), std::string::npos)
            << v.Format();
    }
    {
        // JUDO with a clue of the level's own is judged by its senses.
        ContentCopy copy;
        copy.Apply("subject-own-clue");
        const auto report = copy.Validate(*subjects);
        EXPECT_TRUE(report.violations.empty()) << Lines(report.violations);
    }
    {
        // TRAIN and STARE belong to no subject; English Medium has none.
        ContentCopy copy;
        // The same fixture passes in GoodFixtureTest without the subject rule; here it has to pass
        // with the rule switched on.
        copy.Apply("valid-level");
        const auto report = copy.Validate(*subjects);
        EXPECT_TRUE(report.violations.empty()) << Lines(report.violations);
    }
}

}  // namespace
