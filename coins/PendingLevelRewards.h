// PendingLevelRewards: first completions whose level reward the server has not recorded yet (made
// offline, or while the server was away), kept in the preferences until Home has re-sent each one.
// The list ("pendingLevelRewards") holds every reward owed, so a second offline completion no
// longer replaces the first; the older single-reward keys ("BadRequest" and its topic, level and
// mode) keep naming the newest entry, and a store written before the list existed is read from
// them. Each change is saved at once: a reward is coins.
#pragma once

#include <vector>

struct PendingLevelReward {
    int topic = 0;  // the server's topic id, 1..11
    int level = 0;  // the level number, 1-based
    int mode = 0;   // 0 normal, 1 memory

    bool operator==(const PendingLevelReward&) const = default;
};

namespace PendingLevelRewards {

inline constexpr size_t kMaxEntries = 352;  // every level of every topic in both modes

std::vector<PendingLevelReward> All();
void Add(const PendingLevelReward& reward);     // appended; a reward already owed stays put
void Remove(const PendingLevelReward& reward);  // the server has it
void Clear();                                   // a new local account owes nothing

}  // namespace PendingLevelRewards
