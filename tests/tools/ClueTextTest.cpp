// Gloss cleaning and the rule that a clue never gives its answer away.
#include <gtest/gtest.h>

#include "ClueText.h"
#include "WordNet.h"

namespace quorvelle::puzzlegen {
namespace {

TEST(CleanGloss, KeepsTheFirstDefinitionOnly) {
    struct Case {
        const char* gloss;
        const char* clue;  // nullptr: no usable clue
    };
    const Case cases[] = {
        {"a human limb; technically the part between the shoulder and the elbow", "A human limb"},
        {"a hand tool with a heavy rigid head; \"he hit the nail with a hammer\"",
         "A hand tool with a heavy rigid head"},
        {"(medicine) any sensation or change in bodily function",
         "Any sensation or change in bodily function"},
        {"the shore of a sea (or ocean) , as seen from the water",
         "The shore of a sea, as seen from the water"},
        {"used of a single unit or thing; not two or more", "Not two or more"},
        {"primarily temporal sense; indicating a short duration", "Indicating a short duration"},
        {"of especially an attitude; unwilling to give", "Unwilling to give"},
        {"of a person; lacking in money", "Lacking in money"},
        {"of lustrous grey", "Of lustrous grey"},
        {"quantifier", nullptr},                // one word names a category
        {"`dwell' is a formal word", nullptr},  // WordNet's own quoting
        {"an", nullptr},
        {"\"an example only\"", nullptr},
    };
    for (const Case& c : cases) {
        auto clue = CleanGloss(c.gloss);
        if (c.clue) {
            ASSERT_TRUE(clue) << c.gloss;
            EXPECT_EQ(*clue, c.clue);
        } else {
            EXPECT_FALSE(clue) << c.gloss << " -> " << clue.value_or("");
        }
    }
}

TEST(CleanGloss, RespectsTheLengthLimit) {
    const std::string gloss = "a very long definition that goes on and on about many things";
    EXPECT_FALSE(CleanGloss(gloss, 20));
    EXPECT_TRUE(CleanGloss(gloss, 80));
}

TEST(MentionsAnswer, CatchesTheWordAndItsForms) {
    struct Case {
        const char* text;
        const char* answer;
        bool mentions;
    };
    const Case cases[] = {
        {"The act of running fast", "RUN", true},  // inflection, doubled consonant
        {"Move fast on foot", "RUN", false},
        {"A chair with arms", "ARM", true},         // plural
        {"An armchair", "ARM", true},               // the answer begins a word
        {"A warm place", "ARM", false},             // inside a word is fine for short answers
        {"The side of a sea", "SEASIDE", true},     // a part of the answer
        {"Several bodies of water", "BODY", true},  // -ies plural
        {"The ENGINE of a car", "engine", true},    // any case
        {"A large body of salt water", "SEA", false},
        {"Relating to a nation", "NATIONAL", true},  // shared stem
    };
    for (const Case& c : cases)
        EXPECT_EQ(MentionsAnswer(c.text, c.answer, nullptr), c.mentions)
            << c.text << " / " << c.answer;
}

TEST(MentionsAnswer, UsesIrregularFormsFromWordNet) {
    std::string error;
    auto wn = WordNet::Load(QUORVELLE_FIXTURE_DIR "/wordnet", &error);
    ASSERT_TRUE(wn) << error;
    EXPECT_TRUE(MentionsAnswer("Where the mice live", "MOUSE", &*wn));
    EXPECT_FALSE(MentionsAnswer("Where the mice live", "MOUSE", nullptr));
    EXPECT_TRUE(MentionsAnswer("A small mouse", "MICE", &*wn));
}

TEST(TitleCase, CapitalisesWordsButNotJoiningWords) {
    EXPECT_EQ(TitleCase("body_part"), "Body Part");
    EXPECT_EQ(TitleCase("point_of_view"), "Point of View");
    EXPECT_EQ(TitleCase("of_course"), "Of Course");
}

TEST(Stem, StripsCommonEndings) {
    EXPECT_EQ(Stem("running"), "run");
    EXPECT_EQ(Stem("bodies"), "body");
    EXPECT_EQ(Stem("national"), Stem("nation"));
}

}  // namespace
}  // namespace quorvelle::puzzlegen
