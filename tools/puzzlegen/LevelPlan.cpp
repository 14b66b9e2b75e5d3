// The per-level schedule.
#include "LevelPlan.h"

#include <algorithm>

#include "SelfCheck.h"

namespace quorvelle::puzzlegen {

LevelPlan PlanLevel(const Topic& topic, int number) {
    LevelPlan plan;
    plan.number = number;
    plan.progress = static_cast<double>(number - 1) / (kLevelsPerTopic - 1);
    // Six sizes over 32 levels: 5 x 5 for levels 1-6, ..., 10 x 10 for levels 28-32.
    plan.size = 5 + std::min(5, (number - 1) * 6 / kLevelsPerTopic);
    plan.tutorial = topic.tutorial && number == 1;
    if (plan.tutorial) plan.size = 7;  // the tutorial points at cells up to row 6 and column 7
    const int n = plan.size;
    plan.minWords = n - 1;
    plan.maxWords = 2 * n - 4;
    plan.seedMinLength = std::min(n, std::max(5, n - 2));
    plan.seedMaxLength = n;
    if (plan.tutorial) {
        plan.minWords = 5;
        plan.maxWords = 8;
        plan.seedMinLength = 5;
        plan.seedMaxLength = 6;
    }
    // A few levels start with given letters.
    if (number % 5 == 3) plan.givenCells = n >= 8 ? 2 : 1;
    plan.difficulty = number <= 11 ? 1 : (number <= 22 ? 2 : 3);
    return plan;
}

LayoutGoal GoalFor(const LevelPlan& plan, const Topic& topic) {
    LayoutGoal goal;
    goal.size = plan.size;
    goal.minWords = plan.minWords;
    goal.maxWords = plan.maxWords;
    if (plan.tutorial) {
        const int wanted = TutorialWordLength(topic);
        goal.accept = [wanted](const Layout& layout) {
            for (const auto& [r, c] : TutorialCells()) {
                if (!layout.grid.IsLetter(r, c)) return false;
            }
            return FirstSelectedWord(layout.grid).length == wanted;
        };
    }
    return goal;
}

}  // namespace quorvelle::puzzlegen
