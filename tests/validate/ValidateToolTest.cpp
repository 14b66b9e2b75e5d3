// The quorvelle-validate program: its exit status, its output lines and its command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ContentFixture.h"

namespace {

// The status stays -1 when the program could not be started or did not exit normally. No real exit
// status is negative, so -1 never matches an expected one.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the program through the shell and waits for it to end. The arguments are pasted in as they
// are, so the caller quotes paths. popen reads standard output only, hence the 2>&1 that brings in
// the error messages.
ToolRun Validate(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(QUORVELLE_VALIDATE_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    // fread adds no terminator, so exactly n bytes are appended; 0 means the end of the output.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // which the macros decode.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The quotes keep a path with spaces in one piece. The path itself must not contain a single
// quote.
std::string ContentArgument(const qvtest::ContentCopy& copy) {
    return "--content '" + copy.dir().string() + "'";
}

TEST(ValidateToolTest, CleanContentExitsZero) {
    qvtest::ContentCopy copy;
    const ToolRun run = Validate(ContentArgument(copy) + " --no-wordnet");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("11 topic files, 352 levels"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("every rule holds (the subject rule was left out)\n"),
              std::string::npos)
        << run.output;
}

// Status 1 stands for broken content, as opposed to 2 for a run that could not be made.
TEST(ValidateToolTest, WithWordNetTheSubjectRuleIsChecked) {
    if (!qvtest::InstalledWordNet()) GTEST_SKIP() << "wordnet-base is not installed";
    qvtest::ContentCopy copy;
    copy.Apply("subject-card-game");
    const ToolRun run = Validate(ContentArgument(copy) + " --wordnet /usr/share/wordnet");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("puzzles/04-sports.xml: level 4: subject: across 1 (RUM) is not a "
                              "Sports word"),
              std::string::npos)
        << run.output;
    // The line break in the expected text rules out the plural "rules".
    EXPECT_NE(run.output.find("quiz sets: 1 broken rule\n"), std::string::npos) << run.output;
}

TEST(ValidateToolTest, UnreadableWordNetExitsTwoAndSaysWhatToDo) {
    qvtest::ContentCopy copy;
    // This folder lies inside the fresh copy and is never created, so it is sure not to exist.
    const ToolRun run = Validate(ContentArgument(copy) + " --wordnet '" +
                                 (copy.dir() / "no-wordnet").string() + "'");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cannot read WordNet in"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--no-wordnet"), std::string::npos) << run.output;
    // A run that could not load WordNet must not claim success.
    EXPECT_EQ(run.output.find("every rule holds"), std::string::npos) << run.output;
}

// The fixtures change different files, so both reports must appear in one run and be counted
// together.
TEST(ValidateToolTest, BrokenContentExitsOneAndListsEveryViolation) {
    qvtest::ContentCopy copy;
    copy.Apply("clue-missing");
    copy.Apply("tutorial-cell");
    const ToolRun run = Validate(ContentArgument(copy) + " --no-wordnet");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("puzzles/06-english-medium.xml: level 4: clue-number: down 1 (STARE) "
                              "has no clue\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("puzzles/05-english-easy.xml: level 1: tutorial: the tutorial "
                              "points at cell 5-7, which is not a letter cell\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("2 broken rules"), std::string::npos) << run.output;
}

// A wrong content folder counts as broken content and gives 1, unlike a wrong WordNet folder,
// which gives 2.
TEST(ValidateToolTest, MissingFolderIsAViolationNotACrash) {
    qvtest::ContentCopy copy;
    const ToolRun run =
        Validate("--no-wordnet --content '" + (copy.dir() / "nothing-here").string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("puzzles/00-english-hard.xml: files: the topic file is missing"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("BonusGame.json: quiz-json: the file is missing"), std::string::npos)
        << run.output;
}

TEST(ValidateToolTest, BadCommandLineExitsTwo) {
    // An unknown option, an option without its value, and the same again after a valid option.
    for (const char* arguments : {"--bogus", "--content", "--no-wordnet --wordnet"}) {
        const ToolRun run = Validate(arguments);
        EXPECT_EQ(run.status, 2) << arguments << ": " << run.output;
        EXPECT_NE(run.output.find("usage: quorvelle-validate"), std::string::npos) << run.output;
    }
}

}  // namespace
