// Whole-topic generation: the same seed gives the same bytes, the first levels of a file do not
// depend on how many follow, and what is generated keeps every content rule.
#include <gtest/gtest.h>

#include <filesystem>

#include "PuzzleXml.h"
#include "SelfCheck.h"
#include "TopicGenerator.h"
#include "Topics.h"
#include "Vocabulary.h"

namespace quorvelle::puzzlegen {
namespace {

constexpr std::uint64_t kSeed = 1234;

std::string Generate(const Topic& topic, std::uint64_t seed, int levels,
                     const WordNet* wn = nullptr, const Vocabulary* vocab = nullptr) {
    std::string error;
    auto content = GenerateTopic(topic, wn, vocab, seed, levels, &error);
    EXPECT_TRUE(content) << error;
    return content ? WritePuzzleFile(*content) : std::string();
}

std::string Problems(const FileCheck& check) {
    std::string out;
    for (const std::string& p : check.problems)
        out += p + "\n";
    return out;
}

TEST(Generator, MathsTopicIsReproducibleAndKeepsTheRules) {
    const Topic& topic = *FindTopic("maths-hard");
    const std::string first = Generate(topic, kSeed, 3);
    EXPECT_EQ(first, Generate(topic, kSeed, 3));
    EXPECT_NE(first, Generate(topic, kSeed + 1, 3));
    const FileCheck check = CheckPuzzleFile(first, topic, 3, nullptr);
    EXPECT_TRUE(check.problems.empty()) << Problems(check);
}

TEST(Generator, TutorialLevelKeepsTheTutorialRules) {
    const Topic& topic = *FindTopic("maths-easy");
    const FileCheck check = CheckPuzzleFile(Generate(topic, kSeed, 1), topic, 1, nullptr);
    EXPECT_TRUE(check.problems.empty()) << Problems(check);
}

TEST(Generator, EarlyLevelsDoNotDependOnTheLevelCount) {
    const Topic& topic = *FindTopic("maths-hard");
    std::string error;
    auto two = GenerateTopic(topic, nullptr, nullptr, kSeed, 2, &error);
    auto four = GenerateTopic(topic, nullptr, nullptr, kSeed, 4, &error);
    ASSERT_TRUE(two && four) << error;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(two->levels[i].grid, four->levels[i].grid);
        EXPECT_EQ(two->levels[i].pan, four->levels[i].pan);
        EXPECT_EQ(two->levels[i].title, four->levels[i].title);
    }
}

TEST(Generator, TopicTableMatchesTheLibraryOrder) {
    const char* files[] = {"00-english-hard.xml",   "01-medical.xml",   "02-geography.xml",
                           "03-grammar.xml",        "04-sports.xml",    "05-english-easy.xml",
                           "06-english-medium.xml", "07-science.xml",   "08-english-master.xml",
                           "09-maths-easy.xml",     "10-maths-hard.xml"};
    ASSERT_EQ(AllTopics().size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(AllTopics()[i].fileName, files[i]);
        EXPECT_EQ(AllTopics()[i].position, static_cast<int>(i));
    }
    EXPECT_TRUE(FindTopic("english-easy")->tutorial);
    EXPECT_TRUE(FindTopic("maths-easy")->tutorial);
    EXPECT_EQ(FindTopic("no-such-topic"), nullptr);
}

// Needs the real database (Debian package wordnet-base).
TEST(Generator, WordTopicIsReproducibleAndKeepsTheRules) {
    const std::filesystem::path dir = "/usr/share/wordnet";
    if (!std::filesystem::exists(dir / "data.noun"))
        GTEST_SKIP() << "wordnet-base is not installed";
    std::string error;
    auto wn = WordNet::Load(dir, &error);
    ASSERT_TRUE(wn) << error;
    const std::vector<EnglishWord> english = EnglishOrder(*wn);
    const Topic& topic = *FindTopic("english-hard");
    const Vocabulary vocab = BuildVocabulary(*wn, topic, english, &error);
    ASSERT_FALSE(vocab.words.empty()) << error;
    const std::string first = Generate(topic, kSeed, 2, &*wn, &vocab);
    EXPECT_EQ(first, Generate(topic, kSeed, 2, &*wn, &vocab));
    const FileCheck check = CheckPuzzleFile(first, topic, 2, &*wn);
    EXPECT_TRUE(check.problems.empty()) << Problems(check);
}

}  // namespace
}  // namespace quorvelle::puzzlegen
