// The bonus quiz rules on the shipped BonusGame.json changed in one place.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "BonusQuizCheck.h"
#include "ContentFixture.h"

namespace {

using nlohmann::json;
using qvtest::Lines;
using qvvalidate::Violation;
using qvvalidate::Violations;

// Checks the bonus quiz rules by damaging the shipped quiz in one place at a time. Each case
// parses the shipped file again, edits the JSON in memory, and passes its text to Check, which
// collects what CheckBonusQuiz reports. A broken quiz must give exactly one violation with the
// expected rule, file name and detail. The remaining tests cover the unchanged quiz, member names
// in other cases, and texts that are not a quiz at all.
json ShippedQuiz() {
    return json::parse(qvtest::ReadText(std::string(QUORVELLE_CONTENT_DIR) + "/BonusGame.json"));
}

// The checker adds its findings to `out` through the reporter built here, so an empty result means
// no rule was broken. `sets` receives the number of sets and may be left null.
Violations Check(const std::string& text, int* sets = nullptr) {
    Violations out;
    qvvalidate::CheckBonusQuiz(text, {&out, "BonusGame.json", 0}, sets);
    return out;
}

// Returns a reference into `quiz`, so an edit changes the document itself. Both indexes count from
// 0, while the reports count sets from 0 but questions and options from 1: Question(q, 0, 1) is
// "set 0, question 2".
json& Question(json& quiz, int set, int question) {
    return quiz["set"][static_cast<size_t>(set)]["questionList"][static_cast<size_t>(question)];
}

TEST(BonusQuizTest, ShippedResourceKeepsEveryRule) {
    int sets = 0;
    const Violations out = Check(ShippedQuiz().dump(), &sets);
    EXPECT_TRUE(out.empty()) << Lines(out);
    EXPECT_GE(sets, 33);
}

// The game matches member names without regard to case.
TEST(BonusQuizTest, MemberNamesInAnyCaseAreRead) {
    // Rebuilds the quiz under other spellings instead of renaming in place. Only the members named
    // here are copied, so a clean result also shows that the checker needs no others.
    json quiz = ShippedQuiz();
    json renamed = {{"SET", json::array()}};
    for (json& set : quiz["set"]) {
        json questions = json::array();
        for (json& q : set["questionList"]) {
            json options = json::array();
            for (json& o : q["options"])
                options.push_back({{"AnswerText", o["answertext"]}, {"IsCorrect", o["iscorrect"]}});
            questions.push_back({{"QuestionText", q["questiontext"]},
                                 {"Options", options},
                                 {"CompletionTime", q["completiontime"]}});
        }
        renamed["SET"].push_back({{"QUESTIONLIST", questions}});
    }
    const Violations out = Check(renamed.dump());
    EXPECT_TRUE(out.empty()) << Lines(out);
}

// `edit` breaks the quiz in place, and `detail` is a part of the expected message, not the whole
// of it.
struct QuizCase {
    const char* name;
    std::function<void(json&)> edit;
    const char* rule;
    const char* detail;
};

// Found by GoogleTest through the argument's type; it prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const QuizCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenQuizTest : public ::testing::TestWithParam<QuizCase> {};

TEST_P(BrokenQuizTest, IsReportedUnderItsRule) {
    const QuizCase& c = GetParam();
    json quiz = ShippedQuiz();
    c.edit(quiz);
    const Violations out = Check(quiz.dump());
    // Exactly one, so an edit must not break a second rule along the way. It also has to hold
    // before out[0] is read.
    ASSERT_EQ(out.size(), 1u) << Lines(out);
    EXPECT_EQ(out[0].rule, c.rule) << Lines(out);
    EXPECT_EQ(out[0].file, "BonusGame.json");
    EXPECT_NE(out[0].detail.find(c.detail), std::string::npos) << Lines(out);
}

// The edits lean on the shipped content: ThirtyTwoSets removes one set and expects 32 left, so the
// file must hold 33. Other cases address sets up to index 9 and need the questions and options
// they name. HugeTime uses 4294967296, which is 2 to the power of 32 and so one more than even an
// unsigned 32-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenQuizTest,
    ::testing::Values(
        QuizCase{"ThirtyTwoSets", [](json& q) { q["set"].erase(q["set"].size() - 1); }, "quiz-sets",
                 "32 sets"},
        QuizCase{"FourQuestions",
                 [](json& q) {
                     json& list = q["set"][5]["questionList"];
                     // Shortens the list to four whatever its shipped length, one below the lower
                     // limit of 5.
                     while (list.size() > 4)
                         list.erase(list.size() - 1);
                 },
                 "quiz-questions", "set 5 has 4 questions, expected 5 to 8"},
        QuizCase{"NineQuestions",
                 [](json& q) {
                     json& list = q["set"][7]["questionList"];
                     // Repeats a question that is itself valid, so the count of nine is the only
                     // thing wrong.
                     while (list.size() < 9)
                         list.push_back(list[0]);
                 },
                 "quiz-questions", "set 7 has 9 questions"},
        QuizCase{
            "TwoOptions",
            [](json& q) {
                json& options = Question(q, 0, 1)["options"];
                json right;
                // Keeps the correct option. With two wrong ones the quiz would break the
                // quiz-correct rule as well and give a second violation.
                for (json& o : options)
                    if (o["iscorrect"] == true) right = o;
                options = json::array({right, json{{"answertext", "x"}, {"iscorrect", false}}});
            },
            "quiz-options", "set 0, question 2 has 2 options, expected 3 or 4"},
        QuizCase{"FiveOptions",
                 [](json& q) {
                     json& options = Question(q, 3, 0)["options"];
                     // The added options are all wrong ones, which leaves the number of correct
                     // options at 1.
                     while (options.size() < 5)
                         options.push_back({{"answertext", "more"}, {"iscorrect", false}});
                 },
                 "quiz-options", "set 3, question 1 has 5 options"},
        QuizCase{"NoRightOption",
                 [](json& q) {
                     for (json& o : Question(q, 2, 2)["options"])
                         o["iscorrect"] = false;
                 },
                 "quiz-correct", "set 2, question 3 has 0 correct options, expected 1"},
        QuizCase{"TwoRightOptions",
                 [](json& q) {
                     // The expected detail stops at "has" because the number that follows is the
                     // question's option count, which may be 3 or 4.
                     for (json& o : Question(q, 2, 0)["options"])
                         o["iscorrect"] = true;
                 },
                 "quiz-correct", "set 2, question 1 has"},
        QuizCase{"CorrectAsText",
                 [](json& q) {
                     json& options = Question(q, 1, 0)["options"];
                     // Changes one wrong option and then stops: each further text value could add
                     // a violation, and the correct option must stay a real true.
                     for (json& o : options)
                         if (o["iscorrect"] == false) {
                             o["iscorrect"] = "false";
                             break;
                         }
                 },
                 "quiz-correct", "has no true or false iscorrect"},
        QuizCase{"NoTime", [](json& q) { Question(q, 4, 1).erase("completiontime"); }, "quiz-time",
                 "set 4, question 2 has no completiontime"},
        QuizCase{"ZeroTime", [](json& q) { Question(q, 4, 1)["completiontime"] = 0; }, "quiz-time",
                 "completiontime 0"},
        QuizCase{"FractionalTime", [](json& q) { Question(q, 4, 1)["completiontime"] = 2.5; },
                 "quiz-time", "no completiontime that is a 32-bit integer"},
        QuizCase{"HugeTime", [](json& q) { Question(q, 4, 1)["completiontime"] = 4294967296ull; },
                 "quiz-time", "no completiontime that is a 32-bit integer"},
        QuizCase{"NoQuestionText", [](json& q) { Question(q, 6, 0)["questiontext"] = " "; },
                 "quiz-text", "set 6, question 1 has no questiontext"},
        QuizCase{"NoAnswerText",
                 [](json& q) { Question(q, 6, 0)["options"][1].erase("answertext"); }, "quiz-text",
                 "set 6, question 1, option 2 has no answertext"},
        QuizCase{"TwoNamesForOneMember",
                 [](json& q) {
                     json& o = Question(q, 8, 0)["options"][0];
                     // Adds a second spelling with the same value. Names are matched without
                     // regard to case, so the two collide even though they agree.
                     o["IsCorrect"] = o["iscorrect"];
                 },
                 "quiz-json", "two members named \"iscorrect\""},
        QuizCase{"SetWithoutQuestions", [](json& q) { q["set"][9].erase("questionList"); },
                 "quiz-json", "set 9 has no questionList"}));

TEST(BonusQuizTest, TextThatIsNoQuizIsReported) {
    // In order: no text, JSON that breaks off, an array at the top, an object without a "set"
    // member, and a "set" that is no array.
    for (const char* text : {"", "{\"set\": [", "[1, 2, 3]", "{\"sets\": []}", "{\"set\": 3}"}) {
        const Violations out = Check(text);
        // A text that cannot be read as a quiz gives one report and no follow-up ones, such as too
        // few sets.
        ASSERT_EQ(out.size(), 1u) << text << "\n" << Lines(out);
        EXPECT_EQ(out[0].rule, "quiz-json") << text;
    }
}

}  // namespace
