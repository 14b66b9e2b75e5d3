// quorvelle-validate: checks the game's content with the game's own loader and board.
//
//   quorvelle-validate [--content DIR] [--wordnet DIR | --no-wordnet]
//
// Prints one line per broken rule ("file: level N: rule: detail") and a summary; exits 0 when
// the content keeps every rule, 1 when it does not, 2 on a bad command line or when WordNet (for
// the subject rule) cannot be read.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ContentValidator.h"
#include "SubjectCheck.h"

namespace {
constexpr const char* kUsage =
    "usage: quorvelle-validate [--content DIR] [--wordnet DIR | --no-wordnet]\n";
constexpr const char* kDefaultWordNet = "/usr/share/wordnet";
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = QUORVELLE_CONTENT_DIR;
    std::filesystem::path wordnet = kDefaultWordNet;
    bool useWordNet = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" || arg == "--wordnet") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorvelle-validate: %s needs a folder\n%s", arg.c_str(),
                             kUsage);
                return 2;
            }
            (arg == "--content" ? content : wordnet) = argv[++i];
        } else if (arg == "--no-wordnet") {
            useWordNet = false;
        } else if (arg == "--help" || arg == "-h") {
            std::printf(
                "%sChecks DIR/puzzles/*.xml and DIR/BonusGame.json (default: %s).\n"
                "The subject rule reads WordNet 3.0 (default: %s, Debian package "
                "wordnet-base);\n--no-wordnet leaves that rule out.\n",
                kUsage, QUORVELLE_CONTENT_DIR, kDefaultWordNet);
            return 0;
        } else {
            std::fprintf(stderr, "quorvelle-validate: unknown argument \"%s\"\n%s", arg.c_str(),
                         kUsage);
            return 2;
        }
    }

    std::optional<qvvalidate::SubjectCheck> subjects;
    if (useWordNet) {
        std::string error;
        subjects = qvvalidate::SubjectCheck::Load(wordnet, &error);
        if (!subjects) {
            std::fprintf(stderr,
                         "quorvelle-validate: cannot read WordNet in %s (%s); the subject rule "
                         "needs it: install wordnet-base, pass --wordnet DIR, or leave the rule "
                         "out with --no-wordnet\n",
                         wordnet.string().c_str(), error.c_str());
            return 2;
        }
    }

    const qvvalidate::ContentReport report =
        qvvalidate::ValidateContent(content, subjects ? &*subjects : nullptr);
    for (const qvvalidate::Violation& v : report.violations)
        std::printf("%s\n", v.Format().c_str());
    std::printf("quorvelle-validate: %s: %d topic files, %d levels, %d quiz sets: ",
                content.string().c_str(), report.puzzleFiles, report.levels, report.quizSets);
    const char* unchecked = subjects ? "" : " (the subject rule was left out)";
    if (report.violations.empty()) {
        std::printf("every rule holds%s\n", unchecked);
        return 0;
    }
    std::printf("%zu broken rule%s%s\n", report.violations.size(),
                report.violations.size() == 1 ? "" : "s", unchecked);
    return 1;
}
