// Session helpers shared by the log-in paths.
#include "accounts/UserSession.h"

#include <nlohmann/json.hpp>

#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace UserSession {

void ApplyUserDetail(const com::Quorvelle::RESTApi::UserGetDetailResponse& detail,
                     BalanceAnswers::Ticket sent) {
    GameManager& gm = GameManager::Main();
    gm.highest_level = detail.currentLevel;
    gm.difficulty_level = detail.difficultyLevel;
    gm.theme = detail.theme;
    gm.topicType = detail.topic;
    gm.topicTypeMemoryMode = detail.memoryModeTopics;
    BalanceAnswers::Take(sent, detail.totalCoin);
}

void ForgetLogin(bool alsoNumericId) {
    Prefs::Delete(PrefKeys::guestUser);
    Prefs::Delete(PrefKeys::fbAccessToken);
    Prefs::Delete(PrefKeys::UserName);
    Prefs::Delete(PrefKeys::userId);
    Prefs::Delete(PrefKeys::accessToken);
    if (alsoNumericId) Prefs::Delete(PrefKeys::userID);
    Prefs::Set(PrefKeys::isFacebookLoggedIn, 0);
}

bool IsSuccessAnswer(const std::string& answer) {
    const auto j = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
    return j.is_object() && j.contains("responseCode") && j["responseCode"].is_number() &&
           j["responseCode"].get<double>() == 1;
}

}  // namespace UserSession
