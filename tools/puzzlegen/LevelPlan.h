// What each level of a topic asks for: grid size (5 x 5 in the first levels up to 10 x 10 in
// the last), how many words, how long the longest word, how many given letters, and how far
// through the topic the level is (which drives how rare its words may be).
#pragma once

#include "Layout.h"
#include "Topics.h"

namespace quorvelle::puzzlegen {

struct LevelPlan {
    int number = 1;
    int size = 5;
    int minWords = 4;
    int maxWords = 6;
    int seedMinLength = 5;  // length of the word the pan is built around
    int seedMaxLength = 5;
    int givenCells = 0;
    int difficulty = 1;     // 1..3
    double progress = 0;    // 0 for level 1, 1 for level 32
    bool tutorial = false;  // the level the tutorial is played on
};

LevelPlan PlanLevel(const Topic& topic, int number);

// What a layout of the level must reach: its size and word counts, and on the tutorial level the
// tutorial's cells and first word.
LayoutGoal GoalFor(const LevelPlan& plan, const Topic& topic);

}  // namespace quorvelle::puzzlegen
