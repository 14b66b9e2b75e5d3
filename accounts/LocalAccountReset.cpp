// What a reset of the local account forgets, and telling the player about it.
#include "accounts/LocalAccountReset.h"

#include <string>

#include "accounts/UserSession.h"
#include "coins/PendingLevelRewards.h"
#include "session/NoticePopUp.h"
#include "session/PreferenceKeys.h"

namespace LocalAccountReset {

void Forget(std::string_view keptAs) {
    UserSession::ForgetLogin(/*alsoNumericId=*/true);
    Prefs::Delete(PrefKeys::user_id);
    // The old account's balance and a reward it was still owed mean nothing to the new one.
    Prefs::Delete(PrefKeys::finalScore);
    PendingLevelRewards::Clear();
    for (const IntKey& key : {PrefKeys::BadRequest, PrefKeys::BadRequestTopic,
                              PrefKeys::BadRequestLevel, PrefKeys::BadRequestMode})
        Prefs::Delete(key);
    Prefs::Set(PrefKeys::LocalAccountReset, keptAs);
}

bool TellIfPending() {
    if (!Prefs::Has(PrefKeys::LocalAccountReset)) return false;
    const std::string keptAs = Prefs::Get(PrefKeys::LocalAccountReset);
    return NoticePopUp::Notify(
        "Your account was reset",
        "The game's record of your account on this computer was damaged, so a new account was "
        "started. The damaged copy is kept as " +
            keptAs + " in the game's data folder.",
        [] { Prefs::Delete(PrefKeys::LocalAccountReset); });
}

}  // namespace LocalAccountReset
