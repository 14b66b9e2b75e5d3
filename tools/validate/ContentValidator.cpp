// The content folder walk.
#include "ContentValidator.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "BonusQuizCheck.h"
#include "ContentRules.h"
#include "PuzzleFileCheck.h"

namespace qvvalidate {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
    // With an error code the file test does not throw; a path that cannot be examined is treated
    // like a missing file.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Binary mode hands the bytes to the checks unchanged, without translating line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string Relative(const std::string& name) {
    return std::string(kPuzzleFolder) + "/" + name;
}

}  // namespace

ContentReport ValidateContent(const fs::path& contentDir, const SubjectCheck* subjects) {
    ContentReport result;
    Violations& out = result.violations;

    std::set<std::string> expected;
    std::map<std::string, std::pair<std::string, int>> firstUse;  // tag -> (file, level)
    for (const TopicFile& topic : ShippedTopics()) {
        const std::string file = Relative(topic.fileName);
        // Entered before the file is read, so a topic file that exists but cannot be read is not
        // also listed as a stray below.
        expected.insert(topic.fileName);
        const Reporter report{&out, file, 0};
        const std::optional<std::string> text =
            ReadFile(contentDir / kPuzzleFolder / topic.fileName);
        if (!text) {
            report.Add(Rule::kFiles, "the topic file is missing or cannot be read");
            continue;
        }
        ++result.puzzleFiles;
        int levels = 0;
        for (const LevelTag& t : CheckPuzzleFile(topic, *text, report, subjects, &levels)) {
            // emplace leaves an existing entry alone, so later uses are reported against the first
            // one. A tag on levels 3, 7 and 9 gives two reports, for 7 and 9, and both name level
            // 3.
            const auto [it, inserted] = firstUse.emplace(t.tag, std::make_pair(file, t.level));
            if (inserted) continue;
            const auto& [otherFile, otherLevel] = it->second;
            // The other file is named only when the tag crosses files; within one file the level
            // number is enough.
            report.ForLevel(t.level).Add(
                Rule::kTag,
                "tag \"" + t.tag + "\" is already used by " +
                    (otherFile == file ? std::string("level ") : otherFile + " level ") +
                    std::to_string(otherLevel));
        }
        result.levels += levels;
    }

    // Any other puzzle file would be a topic the library does not know.
    std::error_code ec;
    // Collected in a sorted set because a directory is listed in no fixed order; the reports then
    // come out the same on each run.
    std::set<std::string> strays;
    // Both the constructor and increment take the error code, so a missing folder ends the loop
    // without an exception. Its topic files have been reported above by then.
    for (fs::directory_iterator it(contentDir / kPuzzleFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Looks at the folder itself and not at subfolders. Names are compared exactly, so a topic
        // file whose name differs in case counts as a stray.
        if (it->path().extension() == ".xml" && !expected.count(name)) strays.insert(name);
    }
    for (const std::string& name : strays)
        out.push_back({Relative(name), 0, Rule::kFiles, "not one of the eleven topic files"});

    const Reporter quiz{&out, kQuizFile, 0};
    if (const auto text = ReadFile(contentDir / kQuizFile))
        CheckBonusQuiz(*text, quiz, &result.quizSets);
    else
        quiz.Add(Rule::kQuizJson, "the file is missing or cannot be read");
    return result;
}

}  // namespace qvvalidate
