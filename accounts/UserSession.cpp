// Session helpers shared by the log-in paths.
#include "accounts/UserSession.h"

#include <nlohmann/json.hpp>

#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace UserSession {
namespace {

// The push token the backend took last, and the session (access token) it took it for.
struct SentToken {
    std::string token;
    // Kept so that a later login, with another access token, does not count as having its push
    // token delivered.
    std::string session;
};
std::optional<SentToken>& sentToken() {
    // Empty until the first accepted token. It is held in memory only, so a new run starts with
    // nothing recorded.
    static std::optional<SentToken> sent;
    return sent;
}

}  // namespace

void ApplyUserDetail(const com::Quorvelle::RESTApi::UserGetDetailResponse& detail,
                     BalanceAnswers::Ticket sent) {
    GameManager& gm = GameManager::Main();
    gm.highest_level = detail.currentLevel;
    gm.difficulty_level = detail.difficultyLevel;
    gm.theme = detail.theme;
    gm.topicType = detail.topic;
    gm.topicTypeMemoryMode = detail.memoryModeTopics;
    // The fields above are overwritten without conditions; the balance alone goes through the
    // ticket, since coins may have changed while the record was on its way.
    BalanceAnswers::Take(sent, detail.totalCoin);
}

void ForgetLogin(bool alsoNumericId) {
    Prefs::Delete(PrefKeys::guestUser);
    Prefs::Delete(PrefKeys::fbAccessToken);
    Prefs::Delete(PrefKeys::UserName);
    Prefs::Delete(PrefKeys::userId);
    Prefs::Delete(PrefKeys::accessToken);
    if (alsoNumericId) Prefs::Delete(PrefKeys::userID);
    // StartLoader resumes a login only when this is 1, so writing 0 sends the next start to the
    // login screen.
    Prefs::Set(PrefKeys::isFacebookLoggedIn, 0);
}

bool IsSuccessAnswer(const std::string& answer) {
    // With exceptions off, malformed text gives a discarded value that is not an object, so it
    // counts as failure. Read as a double, both 1 and 1.0 succeed; the string "1" does not.
    const auto j = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
    return j.is_object() && j.contains("responseCode") && j["responseCode"].is_number() &&
           j["responseCode"].get<double>() == 1;
}

void SendPushToken(com::Quorvelle::RESTApi::ErrorResponse errorResponse,
                   com::Quorvelle::RESTApi::RawResponse successResponse) {
    const std::string token = Prefs::Get(PrefKeys::FCMToken);
    // Both values are read at sending time and captured. If the login changes before the answer,
    // the record names the old session and PushTokenSent returns nothing for the new one.
    const std::string session = Prefs::Get(PrefKeys::accessToken);
    com::Quorvelle::RESTApi::RestApiMethods::getInstance().UpdatePushToken(
        token, std::move(errorResponse),
        [token, session, done = std::move(successResponse)](const std::string& answer) {
            // Recorded before the caller's callback, which can therefore already ask
            // PushTokenSent.
            if (IsSuccessAnswer(answer)) sentToken() = SentToken{token, session};
            if (done) done(answer);
        });
}

void ForgetPushTokenSent() {
    sentToken().reset();
}

std::optional<std::string> PushTokenSent() {
    const auto& sent = sentToken();
    // The empty check is needed because a token sent while signed out would otherwise match a
    // later signed-out state, where both sessions are empty.
    if (!sent || sent->session.empty() || sent->session != Prefs::Get(PrefKeys::accessToken))
        return std::nullopt;
    return sent->token;
}

}  // namespace UserSession
