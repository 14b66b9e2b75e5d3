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

TEST(CleanGloss, CanKeepTheHeadOfALongDefinition) {
    struct Case {
        const char* gloss;
        const char* head;  // nullptr: no usable clue
    };
    const Case cases[] = {
        // What follows "when", "especially" or a comma only adds to the definition.
        {"a gymnastic exercise performed on the pommel horse when the gymnast moves his legs as "
         "the blades of scissors move",
         "A gymnastic exercise performed on the pommel horse"},
        {"the standard number of strokes set for each hole on a golf course, or for the entire "
         "course",
         "The standard number of strokes set for each hole on a golf course"},
        {"any of the narrow grooves in an organ or tissue especially those that mark the "
         "convolutions on the surface of the brain",
         "Any of the narrow grooves in an organ or tissue"},
        // The clause after "that" or "who" is the definition: no cut there.
        {"one of the four countries that make up the United Kingdom of Great Britain and Northern "
         "Ireland",
         nullptr},
        // The head would end on a word that needs the next one ("only", "used").
        {"form of dyspnea in which the person can breathe comfortably only when standing or "
         "sitting erect",
         nullptr},
        // A comma inside a number is no break; four words are too few.
        {"the Turkic language spoken by approximately 7,000,000 Uighur in extreme northwestern "
         "China",
         nullptr},
        {"the state of affairs, in which a plan that is intended to achieve and that terminates "
         "behavior",
         nullptr},
        // A definition that fits stays whole.
        {"a hand tool with a heavy rigid head", "A hand tool with a heavy rigid head"},
    };
    for (const Case& c : cases) {
        auto clue = CleanGloss(c.gloss, kMaxClueLength, LongDefinition::KeepHead);
        if (c.head) {
            ASSERT_TRUE(clue) << c.gloss;
            EXPECT_EQ(*clue, c.head);
            EXPECT_LE(clue->size(), kMaxClueLength);
        } else {
            EXPECT_FALSE(clue) << c.gloss << " -> " << clue.value_or("");
        }
        if (std::string_view(c.gloss).size() > kMaxClueLength) {
            EXPECT_FALSE(CleanGloss(c.gloss)) << "dropped by default: " << c.gloss;
        }
    }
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
        {"A chair with arms", "ARM", true},              // plural
        {"An armchair", "ARM", true},                    // the answer begins a word
        {"A warm place", "ARM", false},                  // inside a word is fine for short answers
        {"One thousandth of a kilogram", "GRAM", true},  // four letters: anywhere inside a word
        {"The protoplasm of the germ cells", "PLASM", true},
        {"Have sovereign power", "REIGN", true},
        {"Between the metatarsus and the leg", "TARSUS", true},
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
