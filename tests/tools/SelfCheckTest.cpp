// The content rules of the self-check: a valid fixture passes, and breaking any one rule gives
// a message that names it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BonusQuiz.h"
#include "PuzzleXml.h"
#include "SelfCheck.h"
#include "TestGrids.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {
namespace {

// Runs the self-check on puzzle and quiz text and looks for the expected messages. Puzzle text
// comes from a fixture read from disk, from that fixture with one passage replaced, or from a
// TopicContent built here and turned into text by WritePuzzleFile. CheckPuzzleFile then gets the
// text, the topic, the number of levels to expect and an optional WordNet. Its problems are joined
// into one string, which the tests search for a part of the message. The tag and quiz checks have
// their own functions and return their problems as a list directly.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QUORVELLE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The base topic for the tests below; some of them change a copy to switch on other rules, such as
// the tutorial, maths or subject ones. The name matters because it appears in messages, as in "is
// not a Fixture word".
Topic FixtureTopic() {
    Topic t;
    t.name = "Fixture";
    t.slug = "fixture";
    t.fileName = "letters-valid.xml";
    t.kind = TopicKind::English;
    return t;
}

// The line break after each problem keeps a searched phrase from matching across the end of one
// message and the start of the next.
std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

TEST(SelfCheck, TheValidFixturePasses) {
    const FileCheck check =
        CheckPuzzleFile(ReadFixture("letters-valid.xml"), FixtureTopic(), 2, nullptr);
    // The broken variants rely on this result: a message found there comes from the edit only if
    // the untouched fixture reports nothing.
    EXPECT_TRUE(check.problems.empty()) << Joined(check.problems);
    EXPECT_EQ(check.tags, (std::vector<std::string>{"fixture-01", "fixture-02"}));
}

// One edit to the valid fixture. The rule text also becomes the test's name, the first occurrence
// of find is swapped for replace, and message is a part of the problem that must then be reported.
struct Breakage {
    const char* rule;
    const char* find;
    const char* replace;
    const char* message;
};

// Holds no state of its own; TEST_P needs a class that carries the parameter type.
class BrokenFixture : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenFixture, IsReportedWithAClearMessage) {
    const Breakage& b = GetParam();
    std::string text = ReadFixture("letters-valid.xml");
    // Only the first occurrence is changed, so a passage found in both levels, such as size="5",
    // is edited in the first one.
    const std::size_t at = text.find(b.find);
    // Stops with the missing passage if the fixture no longer holds it; otherwise replace would be
    // called with a position past the end and throw.
    ASSERT_NE(at, std::string::npos) << b.find;
    text.replace(at, std::string(b.find).size(), b.replace);
    const FileCheck check = CheckPuzzleFile(text, FixtureTopic(), 2, nullptr);
    const std::string all = Joined(check.problems);
    // Other problems may be reported as well, since one edit can break several rules. Only the
    // named message is required.
    EXPECT_NE(all.find(b.message), std::string::npos) << b.rule << ":\n" << all;
}

// Several edits keep the length of the grid text, so that the cell count stays right and another
// rule is tested. RODX**** adds a single letter, while RODAB*** adds a two-cell word that avoids
// the lone-cell rule but is not joined to the rest. A '!' marks the next cell as given and is no
// cell itself, so "!R!O!D" still stands for three cells. The long clue has 86 characters against a
// limit of 80, and an empty replacement deletes the passage.
INSTANTIATE_TEST_SUITE_P(
    EveryRule, BrokenFixture,
    ::testing::Values(
        Breakage{"clue on a cell that starts no word", "<clue number=\"3\">", "<clue number=\"4\">",
                 "matches no word start under the numbering rule"},
        Breakage{"word without a clue",
                 "<clue number=\"2\"><primary>A drop of the clear salty liquid from the "
                 "eye</primary></clue>",
                 "", "down word 2 (TEAR) has no clue"},
        Breakage{"answer in its clue", "A small furry pet that purrs", "A cat that purrs",
                 "contains the answer or a form of it"},
        Breakage{"form of the answer in its clue", "A motor vehicle with four wheels",
                 "Cars and other motor vehicles", "contains the answer or a form of it"},
        Breakage{"clue text missing", "<primary>A small furry pet that purrs</primary>", "",
                 "has no clue text"},
        Breakage{"clue too long", "A small furry pet that purrs",
                 "A small furry pet that purrs and sleeps most of the day and night and likes fish "
                 "a lot",
                 "longer than 80 characters"},
        Breakage{"same clue twice", "A large body of salt water",
                 "The star at the centre of our solar system", "is used for two words"},
        Breakage{"pan too short", "<letters>CATREODSNL</letters>", "<letters>CATREODSN</letters>",
                 "pan holds 9 tokens, expected 10"},
        Breakage{"answer not drawable", "<letters>CATREODSNL</letters>",
                 "<letters>CATREOXSNL</letters>", "cannot be drawn on the pan"},
        Breakage{"lower-case pan letter", "<letters>CATREODSNL</letters>",
                 "<letters>CATREODSNl</letters>", "is not a capital letter"},
        Breakage{"lower-case grid letter", ">CAT**A*E**", ">cAT**A*E**", "not a capital letter"},
        Breakage{"whitespace in the grid", ">CAT**A*E**", ">CAT** A*E**",
                 "grid text holds whitespace"},
        Breakage{"cell count does not match the size", "size=\"5\"", "size=\"6\"",
                 "cells, expected 36"},
        Breakage{"size out of range", "size=\"5\"", "size=\"11\"", "is not 5 to 10"},
        Breakage{"lone cell", "ROD*****", "RODX****", "belongs to no word of two or more cells"},
        Breakage{"grid in two parts", "ROD*****", "RODAB***", "grid is not connected"},
        Breakage{"given blocked cell", "SUN**", "SUN!**", "a blocked cell is marked as given"},
        Breakage{"word wholly given", "**ROD", "**!R!O!D", "every cell of ROD is given"},
        Breakage{"grid ends inside a token", ">SUN**E*O**A*T************<",
                 ">SUN**E*O**A*T***********#<", "inside a '#' token"},
        Breakage{"bad blocked-cell marker", "solid=\"*\"", "solid=\"**\"",
                 "is not one non-token character"},
        Breakage{"levels out of order", "number=\"2\" difficulty", "number=\"3\" difficulty",
                 "number is \"3\", expected 2"},
        Breakage{"tag used twice", "tag=\"fixture-02\"", "tag=\"fixture-01\"", "is used twice"},
        Breakage{"missing title", "<title>Small Things</title>", "", "has no title"},
        Breakage{"missing pan", "<letters>SUNEATOBLM</letters>", "", "has no letters"},
        Breakage{"missing attribute", " difficulty=\"1\" tag=\"fixture-02\"", " tag=\"fixture-02\"",
                 "without the attribute \"difficulty\""},
        Breakage{"not XML", "</puzzles>", "", "not well-formed XML"},
        Breakage{"first level not 5 x 5", "size=\"5\" cutout=\"0\" solid=\"*\">CAT",
                 "size=\"6\" cutout=\"0\" solid=\"*\">CAT", "the first level is not 5 x 5"}),
    [](const ::testing::TestParamInfo<Breakage>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. Spaces become underscores and other characters are dropped, so "lower-case
        // pan letter" gives "lowercase_pan_letter". Two rules must not differ in punctuation
        // alone.
        std::string name;
        for (const char* c = param.param.rule; *c; ++c) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
                name += *c;
            else if (*c == ' ')
                name += '_';
        }
        return name;
    });

TEST(SelfCheck, CountsTheLevels) {
    // The fixture is unchanged here; asking for 3 levels when it holds 2 is what causes the
    // problem.
    const FileCheck check =
        CheckPuzzleFile(ReadFixture("letters-valid.xml"), FixtureTopic(), 3, nullptr);
    EXPECT_NE(Joined(check.problems).find("holds 2 levels, expected 3"), std::string::npos);
}

TEST(SelfCheck, TutorialLevelNeedsItsCellsAndAThreeLetterFirstWord) {
    Topic topic = FixtureTopic();
    // The tutorial flag adds demands that the otherwise valid 5 x 5 fixture cannot meet.
    topic.tutorial = true;
    const std::string small =
        Joined(CheckPuzzleFile(ReadFixture("letters-valid.xml"), topic, 2, nullptr).problems);
    EXPECT_NE(small.find("smaller than 7 x 7"), std::string::npos) << small;
    // Cell names are one-based, so 5-5 is the bottom-right corner of the 5 x 5 grid.
    EXPECT_NE(small.find("tutorial cell 5-5 is not a letter cell"), std::string::npos) << small;

    // A 7 x 7 level whose first word has four letters.
    TopicContent content;
    // The content keeps a pointer to the topic, so the topic has to outlive it.
    content.topic = &topic;
    Level level;
    level.number = 1;
    level.tag = "fixture-01";
    level.title = "Four Letters";
    // COAT and CAR both start in the first cell, and the across word is the one selected. The
    // three-letter CAR therefore does not satisfy the rule.
    level.grid = test::GridFromRows(
        {"COAT***", "A******", "R******", "*******", "*******", "*******", "*******"});
    level.pan = test::Letters("COATRSLNEI");
    level.across = {{1, "A warm outer garment", test::Letters("COAT")}};
    level.down = {{1, "A motor vehicle with four wheels", test::Letters("CAR")}};
    content.levels = {level};
    const std::string wrong =
        Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 1, nullptr).problems);
    EXPECT_NE(wrong.find("the first word the board selects has 4 cells, the tutorial needs 3"),
              std::string::npos)
        << wrong;
}

TEST(SelfCheck, MathsCluesMustComputeToTheirAnswers) {
    Topic topic = FixtureTopic();
    // The topic's kind and the content's kind are set separately, and both are needed:
    // CheckPuzzleFile is handed the topic and the text, never the content.
    topic.kind = TopicKind::Maths;
    TopicContent content;
    content.topic = &topic;
    content.kind = TokenKind::Numbers;
    Level level;
    level.number = 1;
    level.tag = "maths-01";
    level.title = "Sums";
    level.grid = Grid(5);
    // Row 0 holds 3, 12, 7 and column 0 holds 3, 9, 40, with the 3 shared by both words.
    const int across[] = {3, 12, 7};
    for (int c = 0; c < 3; ++c)
        level.grid.Set(0, c, across[c]);
    level.grid.Set(1, 0, 9);
    level.grid.Set(2, 0, 40);
    level.pan = {3, 12, 7, 9, 40, 1, 2, 4, 5, 6};
    // This clue is right: 1 + 2 = 3, 6 + 6 = 12 and 3 + 4 = 7. In the down clue the first and last
    // sums are right too, so one wrong sum has to be enough to reject a clue.
    level.across = {{1, "1 + 2, 6 + 6, 3 + 4", {3, 12, 7}}};
    level.down = {{1, "1 + 2, 5 + 5, 20 \xC3\x97 2", {3, 9, 40}}};  // 5 + 5 is not 9
    content.levels = {level};
    const std::string all =
        Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 1, nullptr).problems);
    EXPECT_NE(all.find("down 1 (3 9 40) clue \"1 + 2, 5 + 5, 20 \xC3\x97 2\" does not compute"),
              std::string::npos)
        << all;
    // No message may mention an across word, which shows that the correct clue is left alone.
    EXPECT_EQ(all.find("across"), std::string::npos) << all;
}

// One 5 x 5 level: TOOL down from 1-2, MOUSE across from 2-1.
Level ToolAndMouse(int number, const char* toolClue) {
    Level level;
    level.number = number;
    // The fixed zero gives two-digit tags for level numbers 1 to 9 only.
    level.tag = "fixture-0" + std::to_string(number);
    level.title = "Level " + std::to_string(number);
    // The words cross at the O in (1,1). T comes first in reading order, so TOOL is down 1 and
    // MOUSE is across 2.
    level.grid = test::GridFromRows({"*T***", "MOUSE", "*O***", "*L***", "*****"});
    // TOOL needs both O's. MOUSE can use one of them again, because the pan has to cover each word
    // by itself and not the two together.
    level.pan = test::Letters("TOOLMUSEAB");
    level.across = {{2, "Any of numerous small rodents", test::Letters("MOUSE")}};
    level.down = {{1, toolClue, test::Letters("TOOL")}};
    return level;
}

TEST(SelfCheck, AnAnswerIsUsedInTwoLevelsAtMost) {
    const Topic topic = FixtureTopic();
    TopicContent content;
    content.topic = &topic;
    content.levels = {ToolAndMouse(1, "A thing to work with"), ToolAndMouse(2, "A worker's aid")};
    std::string all = Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 2, nullptr).problems);
    // Two levels is the limit itself, so no answer may be reported yet.
    EXPECT_EQ(all.find("is used in levels"), std::string::npos) << all;

    // The third level repeats both answers, and each must get its own message.
    content.levels.push_back(ToolAndMouse(3, "What a craftsman holds"));
    all = Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 3, nullptr).problems);
    EXPECT_NE(all.find("answer MOUSE is used in levels 1, 2 and 3, more than 2 times"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("answer TOOL is used in levels 1, 2 and 3"), std::string::npos) << all;
}

TEST(SelfCheck, ASubjectWordComesFromTheSubject) {
    std::string error;
    // The macro has to be a string literal, because it is joined to "/wordnet" at compile time.
    auto wn = WordNet::Load(QUORVELLE_FIXTURE_DIR "/wordnet", &error);
    ASSERT_TRUE(wn) << error;
    Topic topic = FixtureTopic();
    topic.kind = TopicKind::Subject;
    // The subject takes in the words below this noun sense, so TOOL belongs to it and MOUSE does
    // not.
    topic.core.hyponymsOf = {{'n', 200, "tool"}};  // tools and hammers; no mice
    topic.partsOfSpeech = "n";
    TopicContent content;
    content.topic = &topic;
    // TOOL with WordNet's definition of its tool sense, then with a clue of the level's own.
    content.levels = {ToolAndMouse(1, "An implement used in the practice of a vocation"),
                      ToolAndMouse(2, "A thing to work with")};
    // The check gets a plain pointer to the loaded WordNet, which stays owned by wn.
    const std::string all =
        Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 2, &*wn).problems);
    EXPECT_NE(all.find("level 1: across 2 (MOUSE) is not a Fixture word"), std::string::npos)
        << all;
    EXPECT_NE(all.find("level 2: across 2 (MOUSE) is not a Fixture word"), std::string::npos)
        << all;
    // TOOL must be accepted in both levels, so belonging to the subject does not depend on the
    // clue using WordNet's own wording.
    EXPECT_EQ(all.find("(TOOL) is not"), std::string::npos) << all;
    // Without WordNet the rule is not checked.
    EXPECT_EQ(Joined(CheckPuzzleFile(WritePuzzleFile(content), topic, 2, nullptr).problems)
                  .find("is not a Fixture word"),
              std::string::npos);
}

TEST(SelfCheck, TagsMustBeUniqueAcrossFiles) {
    // The repeated tag gives one problem, not one for each file. It is reported for the later
    // file, b.xml, and names the file that used the tag first.
    const auto problems = CheckTagsUnique({{"a.xml", {"x-01", "x-02"}}, {"b.xml", {"x-02"}}});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "b.xml: tag \"x-02\" is also used in a.xml");
}

TEST(BonusQuizCheck, FindsEveryBrokenRule) {
    // Builds the JSON of one question. The first options, as many as correct says, are marked
    // true, so question(4, 2, 10) has two right answers out of four.
    auto question = [](int options, int correct, int seconds) {
        std::string q = "{\"questiontext\":\"Q?\",\"completiontime\":" + std::to_string(seconds) +
                        ",\"options\":[";
        for (int k = 0; k < options; ++k) {
            if (k) q += ",";
            q += "{\"answertext\":\"o" + std::to_string(k) +
                 "\",\"iscorrect\":" + (k < correct ? "true" : "false") + "}";
        }
        return q + "]}";
    };
    // Repeats the same question throughout, so every set has the same shape and one bad question
    // appears in all of them.
    auto quiz = [&](int sets, int questions, const std::string& q) {
        std::string out = "{\"set\":[";
        for (int s = 0; s < sets; ++s) {
            if (s) out += ",";
            out += "{\"questionList\":[";
            for (int k = 0; k < questions; ++k)
                out += (k ? "," : "") + q;
            out += "]}";
        }
        return out + "]}";
    };
    // The smallest quiz that passes: 33 sets of 5 questions. The shaped cases below each change
    // one of these numbers, so the expected message can be traced to that change.
    EXPECT_TRUE(CheckBonusQuiz(quiz(33, 5, question(4, 1, 10))).empty());
    struct Case {
        std::string json;
        const char* message;
    };
    // Question counts of 4 and 9 lie just outside the range 5 to 8. The last two texts are a valid
    // JSON array and a cut-off object, and both must give the same message.
    const Case cases[] = {
        {quiz(32, 5, question(4, 1, 10)), "holds 32 sets, needs at least 33"},
        {quiz(33, 4, question(4, 1, 10)), "has 4 questions, expected 5 to 8"},
        {quiz(33, 9, question(4, 1, 10)), "has 9 questions, expected 5 to 8"},
        {quiz(33, 5, question(2, 1, 10)), "2 options, expected 3 or 4"},
        {quiz(33, 5, question(4, 2, 10)), "2 correct options, expected 1"},
        {quiz(33, 5, question(4, 0, 10)), "0 correct options, expected 1"},
        {quiz(33, 5, question(4, 1, 0)), "no positive completiontime"},
        {"[1,2]", "not a JSON object"},
        {"{\"set\":", "not a JSON object"},
    };
    for (const Case& c : cases) {
        const std::string all = Joined(CheckBonusQuiz(c.json));
        EXPECT_NE(all.find(c.message), std::string::npos) << c.message << ":\n" << all;
    }
}

}  // namespace
}  // namespace quorvelle::puzzlegen
