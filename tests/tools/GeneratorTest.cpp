// Whole-topic generation: the same seed gives the same bytes, the first levels of a file do not
// depend on how many follow, the tutorial levels are the fixed ones, and what is generated keeps
// every content rule.
#include <gtest/gtest.h>

#include <filesystem>

#include "LevelPlan.h"
#include "MathsLevelBuilder.h"
#include "PuzzleXml.h"
#include "Rng.h"
#include "SelfCheck.h"
#include "TopicGenerator.h"
#include "Topics.h"
#include "TutorialLevels.h"
#include "Vocabulary.h"

namespace quorvelle::puzzlegen {
namespace {

// Generates topics in memory, writes them out as puzzle files and passes the text to
// CheckPuzzleFile, so generator, writer and content rules are tested together. Reproducibility is
// judged by comparing whole files made from equal and from different seeds. Maths topics run
// without WordNet or a vocabulary; word topics need the vocabulary built from the database first,
// so their test is skipped where the database is not installed.
constexpr std::uint64_t kSeed = 1234;

// A failed generation is recorded without ending the test and gives an empty string. Two failed
// runs would compare equal, but the test has failed by then.
std::string Generate(const Topic& topic, std::uint64_t seed, int levels,
                     const WordNet* wn = nullptr, const Vocabulary* vocab = nullptr) {
    std::string error;
    auto content = GenerateTopic(topic, wn, vocab, seed, levels, &error);
    EXPECT_TRUE(content) << error;
    return content ? WritePuzzleFile(*content) : std::string();
}

// Puts one problem on each line, for the message of a failed check.
std::string Problems(const FileCheck& check) {
    std::string out;
    for (const std::string& p : check.problems)
        out += p + "\n";
    return out;
}

TEST(Generator, MathsTopicIsReproducibleAndKeepsTheRules) {
    // FindTopic returns null for an unknown slug, so this dereference relies on the slug being in
    // the topic table.
    const Topic& topic = *FindTopic("maths-hard");
    const std::string first = Generate(topic, kSeed, 3);
    EXPECT_EQ(first, Generate(topic, kSeed, 3));
    // Without this, a generator that ignored its seed would also pass the comparison above.
    EXPECT_NE(first, Generate(topic, kSeed + 1, 3));
    const FileCheck check = CheckPuzzleFile(first, topic, 3, nullptr);
    EXPECT_TRUE(check.problems.empty()) << Problems(check);
}

TEST(Generator, TheTutorialLevelsAreFixedAndKeepTheRules) {
    struct Case {
        const char* slug;
        const char* title;
        std::pair<int, int> firstCell;  // of the word a fresh board selects (0-based), down
        int firstLength;
    };
    // The pair is row, then column: {0, 1} with length 3 means that ONE runs down from the second
    // cell of the top row.
    const Case cases[] = {{"english-easy", "Activity", {0, 1}, 3},   // ONE
                          {"maths-easy", "First Sums", {0, 2}, 5}};  // 9 7 5 3 1
    for (const Case& c : cases) {
        const Topic& topic = *FindTopic(c.slug);
        std::string error;
        const auto level = FixedTutorialLevel(topic, &error);
        // Stops the whole test, not just this case, because the lines below dereference the level.
        ASSERT_TRUE(level) << c.slug << ": " << error;
        EXPECT_EQ(level->title, c.title);
        const SelectedWord first = FirstSelectedWord(level->grid);
        EXPECT_EQ(first.length, c.firstLength) << c.slug;
        EXPECT_EQ(std::make_pair(first.row, first.col), c.firstCell) << c.slug;
        EXPECT_FALSE(first.across) << c.slug;
        // The fixed level comes alone, so it is wrapped in a one-level topic that the writer and
        // the checker can take.
        TopicContent content;
        content.topic = &topic;
        content.kind = topic.kind == TopicKind::Maths ? TokenKind::Numbers : TokenKind::Letters;
        content.levels = {*level};
        // The tag is the slug and a two-digit level number, here for instance english-easy-01.
        content.levels[0].tag = topic.slug + "-01";
        const FileCheck check = CheckPuzzleFile(WritePuzzleFile(content), topic, 1, nullptr);
        EXPECT_TRUE(check.problems.empty()) << c.slug << ":\n" << Problems(check);
    }
    std::string error;
    // A topic with no fixed level is not an error: no level comes back and the message stays
    // untouched.
    EXPECT_FALSE(FixedTutorialLevel(*FindTopic("english-hard"), &error));
    EXPECT_EQ(error, "");
    // A Maths topic needs no WordNet, so its file starts with the fixed level as it is.
    const Topic& maths = *FindTopic("maths-easy");
    const std::string file = Generate(maths, kSeed, 1);
    // Matches only the end of the grid up to its closing tag, so the rest of the file may change
    // without breaking this test.
    EXPECT_NE(file.find(">**9*****#117#129183*5**3*#1173**5*7*135791**5*9**3579#11*</grid>"),
              std::string::npos)
        << file;
}

TEST(Generator, TheMathsBuilderCanLayOutATutorialLevel) {
    const Topic& topic = *FindTopic("maths-easy");
    MathsLevelBuilder builder(topic);
    Rng rng(kSeed);
    std::string error;
    // Calls the builder directly, because generating maths-easy puts the fixed level first and
    // would not show whether the builder can lay out level 1. Plans are numbered from 1.
    auto level = builder.Build(PlanLevel(topic, 1), rng, &error);
    ASSERT_TRUE(level) << error;
    level->tag = "maths-easy-01";
    TopicContent content;
    content.topic = &topic;
    content.kind = TokenKind::Numbers;
    content.levels = {*level};
    const FileCheck check = CheckPuzzleFile(WritePuzzleFile(content), topic, 1, nullptr);
    EXPECT_TRUE(check.problems.empty()) << Problems(check);
}

TEST(Generator, EarlyLevelsDoNotDependOnTheLevelCount) {
    const Topic& topic = *FindTopic("maths-hard");
    std::string error;
    auto two = GenerateTopic(topic, nullptr, nullptr, kSeed, 2, &error);
    auto four = GenerateTopic(topic, nullptr, nullptr, kSeed, 4, &error);
    // Both runs must succeed before their levels are indexed. They share one error string, so the
    // message may come from either run.
    ASSERT_TRUE(two && four) << error;
    // Levels 0 and 1 of the two-level run must equal those of the four-level run. This breaks if
    // the total count influences the random numbers an early level draws.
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
    // An assertion, because the loop below indexes the table up to 10.
    ASSERT_EQ(AllTopics().size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(AllTopics()[i].fileName, files[i]);
        // A topic's position is its index and also the number that starts its file name:
        // 05-english-easy.xml is at position 5.
        EXPECT_EQ(AllTopics()[i].position, static_cast<int>(i));
    }
    EXPECT_TRUE(FindTopic("english-easy")->tutorial);
    EXPECT_TRUE(FindTopic("maths-easy")->tutorial);
    EXPECT_EQ(FindTopic("no-such-topic"), nullptr);
}

// Needs the real database (Debian package wordnet-base). Sports is a subject topic: the check
// then judges its words by the subject too.
TEST(Generator, WordTopicIsReproducibleAndKeepsTheRules) {
    const std::filesystem::path dir = "/usr/share/wordnet";
    // One file stands for the whole database. If it is there but the database fails to load, the
    // test fails instead of being skipped.
    if (!std::filesystem::exists(dir / "data.noun"))
        GTEST_SKIP() << "wordnet-base is not installed";
    std::string error;
    auto wn = WordNet::Load(dir, &error);
    ASSERT_TRUE(wn) << error;
    // Worked out once and shared, since the order of English words does not depend on the topic.
    const std::vector<EnglishWord> english = EnglishOrder(*wn);
    for (const char* slug : {"english-hard", "sports"}) {
        const Topic& topic = *FindTopic(slug);
        const Vocabulary vocab = BuildVocabulary(*wn, topic, english, &error);
        // An empty vocabulary would leave nothing to build from, so the test stops here with the
        // builder's message.
        ASSERT_FALSE(vocab.words.empty()) << error;
        const std::string first = Generate(topic, kSeed, 2, &*wn, &vocab);
        EXPECT_EQ(first, Generate(topic, kSeed, 2, &*wn, &vocab));
        const FileCheck check = CheckPuzzleFile(first, topic, 2, &*wn);
        EXPECT_TRUE(check.problems.empty()) << slug << ":\n" << Problems(check);
    }
}

}  // namespace
}  // namespace quorvelle::puzzlegen
