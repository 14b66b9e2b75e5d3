// The list of level rewards still owed, in the preferences.
#include "coins/PendingLevelRewards.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Log.h"
#include "session/PreferenceKeys.h"

namespace PendingLevelRewards {
namespace {

// The gate for entries read from the list, for the older keys and for Add. A level has no upper
// limit here, so {11, 400, 1} passes while {12, 1, 0} and {3, 0, 0} do not.
bool Plausible(const PendingLevelReward& r) {
    return r.topic >= 1 && r.topic <= 11 && r.level >= 1 && (r.mode == 0 || r.mode == 1);
}

// The single reward the older keys describe, as a list.
std::vector<PendingLevelReward> FromSingleKeys() {
    // The flag must be tested first: Store sets it to 0 when nothing is owed but leaves the old
    // topic, level and mode in place.
    if (Prefs::Get(PrefKeys::BadRequest) != 1) return {};
    const PendingLevelReward r{Prefs::Get(PrefKeys::BadRequestTopic),
                               Prefs::Get(PrefKeys::BadRequestLevel),
                               Prefs::Get(PrefKeys::BadRequestMode) == 1 ? 1 : 0};
    if (!Plausible(r)) return {};
    return {r};
}

void Store(const std::vector<PendingLevelReward>& list) {
    // Both steps are needed. All falls back to the single keys when the list key is absent, so a
    // flag left at 1 would bring a removed reward back.
    if (list.empty()) {
        Prefs::Delete(PrefKeys::pendingLevelRewards);
        Prefs::Set(PrefKeys::BadRequest, 0);
    } else {
        nlohmann::json out = nlohmann::json::array();
        // Each reward becomes a triple in the order topic, level, mode, for example [3,12,1]. All
        // reads them by the same positions.
        for (const PendingLevelReward& r : list)
            out.push_back({r.topic, r.level, r.mode});
        Prefs::Set(PrefKeys::pendingLevelRewards, out.dump());
        // Entries are appended, so the last one is the newest.
        const PendingLevelReward& newest = list.back();
        Prefs::Set(PrefKeys::BadRequest, 1);
        Prefs::Set(PrefKeys::BadRequestTopic, newest.topic);
        Prefs::Set(PrefKeys::BadRequestLevel, newest.level);
        Prefs::Set(PrefKeys::BadRequestMode, newest.mode);
    }
    Prefs::Store().Save();
}

}  // namespace

// Without the list key the single keys are the whole answer. Otherwise the two sources are merged
// without duplicates.
std::vector<PendingLevelReward> All() {
    if (!Prefs::Has(PrefKeys::pendingLevelRewards)) return FromSingleKeys();
    const std::string text = Prefs::Get(PrefKeys::pendingLevelRewards);
    // With exceptions off, broken text gives a value that is not an array, which leads to the log
    // line below instead of a throw.
    const auto list = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    std::vector<PendingLevelReward> rewards;
    if (list.is_array()) {
        // A bad entry is dropped alone and the rest are kept: [[1,5,0],[1,5,0],[12,1,0]] yields
        // just {1,5,0}.
        for (const nlohmann::json& e : list) {
            if (!e.is_array() || e.size() != 3 || !e[0].is_number_integer() ||
                !e[1].is_number_integer() || !e[2].is_number_integer())
                continue;
            const PendingLevelReward r{e[0].get<int>(), e[1].get<int>(), e[2].get<int>()};
            if (Plausible(r) && std::find(rewards.begin(), rewards.end(), r) == rewards.end())
                rewards.push_back(r);
        }
    } else {
        qv::Log("pending level rewards: the stored list cannot be read: " + text);
    }
    // The single keys may name a reward the list lacks (written by an older build): keep it too.
    for (const PendingLevelReward& r : FromSingleKeys())
        if (std::find(rewards.begin(), rewards.end(), r) == rewards.end()) rewards.push_back(r);
    return rewards;
}

void Add(const PendingLevelReward& reward) {
    if (!Plausible(reward)) return;
    std::vector<PendingLevelReward> list = All();
    if (std::find(list.begin(), list.end(), reward) == list.end()) list.push_back(reward);
    // The reward that would be number 353 pushes out the oldest one.
    if (list.size() > kMaxEntries) list.erase(list.begin());
    Store(list);  // also when it was owed already: the single keys are written again
}

// Storing the shortened list also rewrites the single keys. With A and B owed, removing B makes
// them name A, so the merge in All does not return B.
void Remove(const PendingLevelReward& reward) {
    std::vector<PendingLevelReward> list = All();
    list.erase(std::remove(list.begin(), list.end(), reward), list.end());
    Store(list);
}

void Clear() {
    Store({});
}

}  // namespace PendingLevelRewards
