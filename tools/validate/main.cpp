// quorvelle-validate: checks the game's content with the game's own loader and board.
//
//   quorvelle-validate [--content DIR]
//
// Prints one line per broken rule ("file: level N: rule: detail") and a summary; exits 0 when
// the content keeps every rule, 1 when it does not, 2 on a bad command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ContentValidator.h"

namespace {
constexpr const char* kUsage = "usage: quorvelle-validate [--content DIR]\n";
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = QUORVELLE_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorvelle-validate: --content needs a folder\n%s", kUsage);
                return 2;
            }
            content = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("%sChecks DIR/puzzles/*.xml and DIR/BonusGame.json (default: %s).\n",
                        kUsage, QUORVELLE_CONTENT_DIR);
            return 0;
        } else {
            std::fprintf(stderr, "quorvelle-validate: unknown argument \"%s\"\n%s", arg.c_str(),
                         kUsage);
            return 2;
        }
    }

    const qvvalidate::ContentReport report = qvvalidate::ValidateContent(content);
    for (const qvvalidate::Violation& v : report.violations)
        std::printf("%s\n", v.Format().c_str());
    std::printf("quorvelle-validate: %s: %d topic files, %d levels, %d quiz sets: ",
                content.string().c_str(), report.puzzleFiles, report.levels, report.quizSets);
    if (report.violations.empty()) {
        std::printf("every rule holds\n");
        return 0;
    }
    std::printf("%zu broken rule%s\n", report.violations.size(),
                report.violations.size() == 1 ? "" : "s");
    return 1;
}
