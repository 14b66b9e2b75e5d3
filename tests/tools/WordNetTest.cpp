// Reading the WordNet file formats, on a small hand-made database.
#include <gtest/gtest.h>

#include "Vocabulary.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {
namespace {

// Queries a small WordNet database through lookups, pointer walks and synset selection. The
// fixture loads the database afresh for each test, and a failed load stops the test before its
// body runs. Tests turn a part-of-speech letter and a synset number into an id with Find, then
// pass that id to the other queries or use it as an index into the flags from SelectSynsets. The
// last test calls Load directly, without the fixture, to see how a missing folder is reported.
class WordNetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        wn_ = WordNet::Load(QUORVELLE_FIXTURE_DIR "/wordnet", &error);
        ASSERT_TRUE(wn_) << error;
    }
    std::optional<WordNet> wn_;
};

TEST_F(WordNetFixture, ReadsSynsetsWordsAndGlosses) {
    ASSERT_EQ(wn_->Synsets().size(), 5u);
    const SynsetId tool = wn_->Find('n', 200);
    // Find answers -1 for an unknown synset, so this must hold before the id goes to At.
    ASSERT_GE(tool, 0);
    const Synset& s = wn_->At(tool);
    EXPECT_EQ(s.lexfile, 6);
    EXPECT_EQ(s.words, (std::vector<std::string>{"tool", "implement"}));
    EXPECT_EQ(s.gloss, "an implement used in the practice of a vocation");
    EXPECT_EQ(wn_->Find('n', 12345), -1);
    // The letter is part of the key: 200 exists as a noun, and the same number under 'v' finds
    // nothing.
    EXPECT_EQ(wn_->Find('v', 200), -1);
}

TEST_F(WordNetFixture, ResolvesPointersAndDropsDanglingOnes) {
    const SynsetId hammer = wn_->Find('n', 300);
    const SynsetId tool = wn_->Find('n', 200);
    const SynsetId carpentry = wn_->Find('n', 400);
    EXPECT_EQ(wn_->At(hammer).pointers.size(), 2u);  // the third points nowhere
    EXPECT_EQ(wn_->Hyponyms(tool), (std::vector<SynsetId>{hammer}));
    EXPECT_EQ(wn_->DomainMembers(carpentry), (std::vector<SynsetId>{hammer}));
}

TEST_F(WordNetFixture, SenseOrderAndTaggedCounts) {
    const SynsetId tool = wn_->Find('n', 200);
    EXPECT_EQ(wn_->Senses("tool", 'n'), (std::vector<SynsetId>{tool}));
    EXPECT_EQ(wn_->SenseRank("tool", tool), 1);
    // Ranks start at 1, which leaves 0 to mean that the word is not in that synset.
    EXPECT_EQ(wn_->SenseRank("hammer", tool), 0);
    EXPECT_EQ(wn_->TagCount(tool, 0), 33);  // counts of one sense key are summed
    EXPECT_EQ(wn_->TagCount(tool, 1), 0);
    EXPECT_EQ(wn_->PosCount("hammer", 'n'), 12);
    EXPECT_TRUE(wn_->IsLemma("implement"));
    EXPECT_FALSE(wn_->IsLemma("wrench"));
}

TEST_F(WordNetFixture, GlossFrequencyAndExceptions) {
    EXPECT_EQ(wn_->GlossFrequency("hammer"), 1);  // examples count too
    EXPECT_EQ(wn_->GlossFrequency("implement"), 1);
    EXPECT_EQ(wn_->ExceptionBases("mice"), (std::vector<std::string>{"mouse"}));
    EXPECT_TRUE(wn_->ExceptionBases("men").empty());
    EXPECT_TRUE(wn_->HasLowerCaseWord("mouse"));
}

TEST_F(WordNetFixture, SelectsHyponymsAndDomainsLessExclusions) {
    WordSource source;
    source.hyponymsOf = {{'n', 100, "thing"}};
    // Excluding a root takes out the root itself: synset 300 would otherwise be selected by way of
    // 200, which lies below 100.
    source.excludedHyponymsOf = {{'n', 300, "hammer"}};
    std::string error;
    std::vector<bool> flags = SelectSynsets(*wn_, source, &error);
    // Success gives one flag per synset, which is what lets ids index the vector; failure gives an
    // empty one.
    ASSERT_EQ(flags.size(), 5u) << error;
    EXPECT_TRUE(flags[static_cast<std::size_t>(wn_->Find('n', 200))]);
    EXPECT_FALSE(flags[static_cast<std::size_t>(wn_->Find('n', 300))]);

    WordSource domain;
    // Only members of the domain are picked: hammer belongs to carpentry, and its hypernym tool is
    // not drawn in with it.
    domain.domains = {{'n', 400, "carpentry"}};
    flags = SelectSynsets(*wn_, domain, &error);
    EXPECT_TRUE(flags[static_cast<std::size_t>(wn_->Find('n', 300))]);
    EXPECT_FALSE(flags[static_cast<std::size_t>(wn_->Find('n', 200))]);
}

TEST_F(WordNetFixture, AWrongRootIsReportedNotIgnored) {
    WordSource source;
    source.hyponymsOf = {{'n', 200, "hammer"}};  // synset 200 is "tool"
    std::string error;
    // The word beside a root is checked against the synset's own words, so a wrong number yields
    // no flags and an error naming the word.
    EXPECT_TRUE(SelectSynsets(*wn_, source, &error).empty());
    EXPECT_NE(error.find("hammer"), std::string::npos) << error;
}

TEST(WordNetLoad, MissingFilesAreAClearError) {
    std::string error;
    EXPECT_FALSE(WordNet::Load(QUORVELLE_FIXTURE_DIR "/no-such-folder", &error));
    EXPECT_NE(error.find("data.noun"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorvelle::puzzlegen
