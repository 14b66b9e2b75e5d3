// Every key the game keeps in the preferences store, with its type and the value a reader assumes
// when the key is absent. This is the one list: code names keys through these constants.
// Keys are case-sensitive ("userId", "userID" and "user_id" are three keys).
//
// Besides these, three families of keys are built at run time: the puzzle's `tag` (int, 1 once the
// level is completed), the pan order "pan_word_indexes_v2_<world>_<subWorld>_<level>" (string) and
// the best solving time "bestTime_<topic position>_<level number>_<mode>" (int seconds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Preferences.h"

template <class T>
struct PrefKey {
    std::string_view name;
    T absent;  // what a reader assumes when the key does not exist
};

using IntKey = PrefKey<std::int32_t>;
using FloatKey = PrefKey<float>;
using StringKey = PrefKey<std::string_view>;

namespace PrefKeys {

// --- account and session
inline constexpr StringKey userId{"userId", ""};                // decimal user id; sent as user_id
inline constexpr IntKey userID{"userID", 0};                    // the same id as a number
inline constexpr StringKey user_id{"user_id", ""};              // the same id again, only logged
inline constexpr StringKey accessToken{"accessToken", ""};      // backend token (protected storage)
inline constexpr StringKey fbAccessToken{"fbAccessToken", ""};  // social token (protected storage)
inline constexpr StringKey UserName{"UserName", ""};    // display name from the social network
inline constexpr StringKey guestUser{"guestUser", ""};  // "Guest" while a guest; presence tested
inline constexpr IntKey isFacebookLoggedIn{"isFacebookLoggedIn", 0};
inline constexpr StringKey FCMToken{"FCMToken", ""};        // push registration token
inline constexpr StringKey gameVersion{"gameVersion", ""};  // last version the backend reported
// The name the embedded backend's damaged database was kept under when a fresh one replaced it
// (and the local account with it); present until the player has been told.
inline constexpr StringKey LocalAccountReset{"LocalAccountReset", ""};

// --- coins and rewards
inline constexpr FloatKey finalScore{"finalScore", 0.0f};     // the balance; readers truncate
inline constexpr IntKey CoinsCredited{"CoinsCredited", 0};    // first-launch step done
inline constexpr IntKey IsButtonActive{"IsButtonActive", 1};  // free-coins video available
inline constexpr StringKey NextAdTime{"NextAdTime", "null"};  // end of the free-coins rest
inline constexpr IntKey transactionid{"transactionid", 0};    // last coins-to-cash transaction
// Coin packs bought and not yet credited by the server: a JSON list written by PendingPurchases.
inline constexpr StringKey pendingPurchases{"pendingPurchases", ""};
// The wallet details of the last coins-to-cash request, offered again on the redeem screen.
inline constexpr StringKey walletEmail{"walletEmail", ""};
inline constexpr StringKey walletMobile{"walletMobile", ""};

// --- puzzles and progress
inline constexpr IntKey difficulty{"difficulty", 0};      // 0 normal, 1 memory mode
inline constexpr StringKey gamestaten{"gamestaten", ""};  // saved progress, normal mode
inline constexpr StringKey gamestatem{"gamestatem", ""};  // saved progress, memory mode
inline constexpr StringKey statecelln{"statecelln", ""};  // start-cell flags, normal mode
inline constexpr StringKey statecellm{"statecellm", ""};  // start-cell flags, memory mode
inline constexpr std::string_view panWordIndexesPrefix = "pan_word_indexes_v2_";
inline constexpr std::string_view bestTimePrefix = "bestTime_";  // see BestTimes
inline constexpr IntKey adsLevel{"adsLevel", 0};                 // after-level ad counter
inline constexpr IntKey hasBonusLevel{"hasBonusLevel", 0};       // bonus quiz offered next
inline constexpr IntKey currentBonusGame{"currentBonusGame", 0};
inline constexpr IntKey BadRequest{"BadRequest", 0};            // a level reward failed to arrive
inline constexpr IntKey BadRequestTopic{"BadRequestTopic", 0};  // its server topic id
inline constexpr IntKey BadRequestLevel{"BadRequestLevel", 0};  // its level number
inline constexpr IntKey BadRequestMode{"BadRequestMode", 0};    // its mode (0 normal, 1 memory)
// Every level reward still owed, oldest first, as a JSON list of [topic, level, mode]; the four
// keys above name the newest of them.
inline constexpr StringKey pendingLevelRewards{"pendingLevelRewards", ""};
inline constexpr IntKey CLEVELS{"CLEVELS", 0};          // levels summed at the last invitation
inline constexpr IntKey gameStarted{"gameStarted", 0};  // written by the splash each launch

// --- tutorial
inline constexpr StringKey TutorialPlayer{"TutorialPlayer", ""};
inline constexpr StringKey SettingsTutorial{"SettingsTutorial", ""};
inline constexpr IntKey intermediate{"intermediate", 0};

// --- challenges and notifications
inline constexpr IntKey lastChallengeId{"lastChallengeId", 0};
inline constexpr IntKey isResultShown{"isResultShown", 0};
inline constexpr IntKey Notification1{"Notification1", 0};
inline constexpr IntKey Notification2{"Notification2", 0};

// --- house ads
inline constexpr StringKey adsList{"adsList", ""};
inline constexpr StringKey savedAds{"savedAds", ""};
inline constexpr IntKey imageAdcount{"imageAdcount", 1};
inline constexpr IntKey DontDisable{"DontDisable", 0};

// --- settings
inline constexpr IntKey SoundState{"SoundState", 1};
inline constexpr IntKey MusicState{"MusicState", 0};
inline constexpr StringKey ChoosenTheme{"ChoosenTheme", "Theme1"};
inline constexpr IntKey SecondThemeOpened{"SecondThemeOpened", 0};

// The keys kept in the protected part of the store.
inline constexpr std::string_view kCredentialKeys[] = {accessToken.name, fbAccessToken.name};

}  // namespace PrefKeys

// Typed access to the running engine's preferences store through the key descriptors.
namespace Prefs {

inline qv::Preferences& Store() {
    return qv::Engine::Get().preferences();
}

inline std::int32_t Get(const IntKey& key) {
    return Store().GetInt(key.name, key.absent);
}
inline float Get(const FloatKey& key) {
    return Store().GetFloat(key.name, key.absent);
}
inline std::string Get(const StringKey& key) {
    return Store().GetString(key.name, key.absent);
}
inline void Set(const IntKey& key, std::int32_t value) {
    Store().SetInt(key.name, value);
}
inline void Set(const FloatKey& key, float value) {
    Store().SetFloat(key.name, value);
}
inline void Set(const StringKey& key, std::string_view value) {
    Store().SetString(key.name, value);
}
template <class T>
bool Has(const PrefKey<T>& key) {
    return Store().HasKey(key.name);
}
template <class T>
void Delete(const PrefKey<T>& key) {
    Store().DeleteKey(key.name);
}

}  // namespace Prefs
