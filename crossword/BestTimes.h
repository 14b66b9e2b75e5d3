// BestTimes: the player's best solving time of each level, per topic and mode, kept in the
// preferences ("bestTime_<topic position>_<level number>_<mode>", whole seconds). The level-clear
// card shows it beside the time just taken.
#pragma once

#include <optional>
#include <string>

namespace BestTimes {

std::string Key(int topicPosition, int levelNumber, int mode);
// The best time kept for that level and mode, if any.
std::optional<int> Best(int topicPosition, int levelNumber, int mode);
// Records a finished level's time; keeps it when it beats the best (or is the first). Returns the
// best time kept before this one. A negative time is not a time and changes nothing.
std::optional<int> Record(int topicPosition, int levelNumber, int mode, int seconds);

}  // namespace BestTimes
