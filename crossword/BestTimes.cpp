// Best solving times in the preferences.
#include "crossword/BestTimes.h"

#include "session/PreferenceKeys.h"

namespace BestTimes {

// Keeps the fastest time for each topic, level and mode in the preferences. Best and Record both
// build their key here, so a change of format would lose sight of times already saved; topic 2,
// level 5, mode 1 ends in "2_5_1".
std::string Key(int topicPosition, int levelNumber, int mode) {
    return std::string(PrefKeys::bestTimePrefix) + std::to_string(topicPosition) + "_" +
           std::to_string(levelNumber) + "_" + std::to_string(mode);
}

std::optional<int> Best(int topicPosition, int levelNumber, int mode) {
    const std::string key = Key(topicPosition, levelNumber, mode);
    qv::Preferences& prefs = Prefs::Store();
    if (!prefs.HasKey(key)) return std::nullopt;
    const int seconds = prefs.GetInt(key, -1);
    if (seconds < 0) return std::nullopt;  // a damaged value is no record
    return seconds;
}

// With 90 kept, a time of 75 is stored and 90 returned, while 90, 95 or -1 stores nothing and
// still returns 90.
std::optional<int> Record(int topicPosition, int levelNumber, int mode, int seconds) {
    const std::optional<int> before = Best(topicPosition, levelNumber, mode);
    if (seconds < 0) return before;
    if (!before || seconds < *before)
        Prefs::Store().SetInt(Key(topicPosition, levelNumber, mode), seconds);
    return before;
}

}  // namespace BestTimes
