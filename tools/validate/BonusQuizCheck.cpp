// The rules of the bonus quiz resource.
#include "BonusQuizCheck.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "ContentRules.h"

namespace qvvalidate {

namespace {

using nlohmann::json;

std::string Lower(std::string_view text) {
    // Works on a copy and folds ASCII letters alone, so the result does not depend on the locale
    // and other bytes stay as they are.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The member of `object` named `name` in any case; null when there is none. Two members that
// differ only in case make the reading ambiguous and are reported.
const json* Member(const json& object, std::string_view name, const std::string& where,
                   const Reporter& report) {
    // A value that is no object simply has no members, so callers handle a wrong type and a
    // missing member with the same null test.
    if (!object.is_object()) return nullptr;
    const std::string wanted = Lower(name);
    const json* found = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Lower(it.key()) != wanted) continue;
        // The search stops at the second match, so one lookup reports at most once. The match
        // returned is the first in the object's key order, which for this JSON type is sorted by
        // name and not the order of the text: "Set" comes before "set".
        if (found) {
            report.Add(Rule::kQuizJson, where + " has two members named \"" + std::string(name) +
                                            "\" (names are read without regard to case)");
            return found;
        }
        found = &it.value();
    }
    return found;
}

bool IsBlankText(const json* value) {
    // A missing member, a value of another type and a text of nothing but white space all count as
    // blank. The type test must precede get_ref, which throws for a value that is no string.
    return !value || !value->is_string() ||
           value->get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos;
}

void CheckQuestion(const json& question, const std::string& where, const Reporter& report) {
    if (!question.is_object()) {
        report.Add(Rule::kQuizJson, where + " is not an object");
        return;
    }
    if (IsBlankText(Member(question, "questiontext", where, report)))
        report.Add(Rule::kQuizText, where + " has no questiontext");

    const json* time = Member(question, "completiontime", where, report);
    // The parser stores non-negative integers as unsigned, so those are compared as 64-bit
    // unsigned values; read as signed, a huge one could wrap and seem to fit. 2147483647 fits,
    // 2147483648 does not, and 30.0 fails because it is no integer.
    const bool fits =
        time && time->is_number_integer() &&
        (time->is_number_unsigned()
             ? time->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
             : time->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                   time->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
    if (!fits)
        report.Add(Rule::kQuizTime, where + " has no completiontime that is a 32-bit integer");
    else if (time->get<std::int64_t>() <= 0)
        report.Add(Rule::kQuizTime, where + " has completiontime " + time->dump() +
                                        "; a question needs at least one second");

    const json* options = Member(question, "options", where, report);
    // Text and time have been judged by now, so leaving here drops only the option checks, which
    // need an array.
    if (!options || !options->is_array()) {
        report.Add(Rule::kQuizOptions, where + " has no options array");
        return;
    }
    // A wrong number of options is reported but does not end the check; the options that are there
    // are still read one by one.
    if (options->size() < static_cast<size_t>(kMinOptions) ||
        options->size() > static_cast<size_t>(kMaxOptions))
        report.Add(Rule::kQuizOptions, where + " has " + std::to_string(options->size()) +
                                           " options, expected " + std::to_string(kMinOptions) +
                                           " or " + std::to_string(kMaxOptions));
    // Counts the options marked true. An option that is no object, or whose iscorrect is no
    // boolean, adds nothing, so one such mistake can also lead to the report on the total below.
    int correct = 0;
    for (size_t k = 0; k < options->size(); ++k) {
        const json& option = (*options)[k];
        const std::string at = where + ", option " + std::to_string(k + 1);
        if (!option.is_object()) {
            report.Add(Rule::kQuizJson, at + " is not an object");
            continue;
        }
        if (IsBlankText(Member(option, "answertext", at, report)))
            report.Add(Rule::kQuizText, at + " has no answertext");
        const json* isCorrect = Member(option, "iscorrect", at, report);
        // The JSON type must be boolean: the string "true" or the number 1 is reported and does
        // not count as a correct option.
        if (!isCorrect || !isCorrect->is_boolean())
            report.Add(Rule::kQuizCorrect, at + " has no true or false iscorrect");
        else if (isCorrect->get<bool>())
            ++correct;
    }
    if (correct != 1)
        report.Add(Rule::kQuizCorrect,
                   where + " has " + std::to_string(correct) + " correct options, expected 1");
}

}  // namespace

void CheckBonusQuiz(std::string_view text, const Reporter& report, int* setCount) {
    // Cleared before anything can fail, so the caller reads 0 when the text cannot be parsed or
    // has no set array.
    if (setCount) *setCount = 0;
    // Declared outside the try block because the pointers that Member returns point into this
    // tree; it must stay alive and unchanged while they are in use.
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        report.Add(Rule::kQuizJson, std::string("not valid JSON: ") + e.what());
        return;
    }
    // Member gives null for a root that is no object, so the test below covers a wrong root, a
    // missing array and a member of another type.
    const json* sets = Member(root, "set", "the root", report);
    if (!sets || !sets->is_array()) {
        report.Add(Rule::kQuizJson, "the root is not an object with a \"set\" array");
        return;
    }
    // Counts the elements of the array as they stand, including sets that turn out to be malformed
    // below.
    if (setCount) *setCount = static_cast<int>(sets->size());
    // This is a lower bound only. Sets beyond the required number draw no report here, and the
    // loop below checks them like the others.
    if (sets->size() < static_cast<size_t>(kQuizSets))
        report.Add(Rule::kQuizSets, "the resource holds " + std::to_string(sets->size()) +
                                        " sets; the quiz cycles through " +
                                        std::to_string(kQuizSets));
    for (size_t s = 0; s < sets->size(); ++s) {
        const std::string where = "set " + std::to_string(s);
        const json* questions = Member((*sets)[s], "questionList", where, report);
        if (!questions || !questions->is_array()) {
            report.Add(Rule::kQuizJson, where + " has no questionList array");
            // Moves on to the next set, so one set without questions does not hide the problems of
            // those after it.
            continue;
        }
        if (questions->size() < static_cast<size_t>(kMinQuestions) ||
            questions->size() > static_cast<size_t>(kMaxQuestions))
            report.Add(Rule::kQuizQuestions, where + " has " + std::to_string(questions->size()) +
                                                 " questions, expected " +
                                                 std::to_string(kMinQuestions) + " to " +
                                                 std::to_string(kMaxQuestions));
        // Sets are named from 0 and questions from 1, so the first question of the resource is
        // reported as "set 0, question 1".
        for (size_t q = 0; q < questions->size(); ++q)
            CheckQuestion((*questions)[q], where + ", question " + std::to_string(q + 1), report);
    }
}

}  // namespace qvvalidate
