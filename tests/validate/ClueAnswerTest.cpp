// The answer-in-clue test on a table of clues.
#include <gtest/gtest.h>

#include "ClueAnswer.h"

namespace {

TEST(ClueAnswerTest, FindsTheAnswerAsAWordOrInsideALongerOne) {
    struct Case {
        const char* clue;
        const char* answer;
        bool found;
    };
    for (const Case& c : {
             Case{"A line of railway carriages", "TRAIN", false},
             Case{"A train of carriages", "TRAIN", true},
             Case{"TRAIN", "TRAIN", true},
             Case{"Trains, and more", "TRAIN", true},  // a plural
             Case{"What a watcher stared at", "STARE", true},
             Case{"Small domestic cats", "CAT", true},       // three letters begin a longer word
             Case{"Headdress that protects", "HAT", false},  // inside a word, not at its start
             Case{"Restrain", "TRAIN", true},  // four letters or more: anywhere inside a word
             Case{"One thousandth of a kilogram", "GRAM", true},
             Case{"The protoplasm of the germ cells", "PLASM", true},
             Case{"Have sovereign power", "REIGN", true},
             Case{"As for artistic purposes", "POSE", true},
             Case{"A sugar linked to a galactose molecule", "LACTOSE", true},
             Case{"A metric unit of weight", "GRAM", false},
             Case{"Ask for it", "AS", false},  // two letters: whole words only
             Case{"As much as", "AS", true},
             Case{"Archer's weapon", "ARCHER", true},  // the apostrophe ends the word
             Case{"Un café noir", "CAFE", false},      // an accented word stays whole
             Case{"Café au lait", "AU", true},
             Case{"", "TRAIN", false},
             Case{"Anything", "", false},
         }) {
        EXPECT_EQ(qvvalidate::ClueContainsAnswer(c.clue, c.answer), c.found)
            << "\"" << c.clue << "\" / " << c.answer;
    }
}

}  // namespace
