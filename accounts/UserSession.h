// The parts of the signed-in session that the log-in paths share: copying the player's record
// into the session state, the stored login keys, and reading a raw answer's result code.
#pragma once

#include <optional>
#include <string>

#include "backend/ResponseRecords.h"
#include "backend/RestApiMethods.h"
#include "coins/BalanceAnswers.h"

namespace UserSession {

// Copies the user record into GameManager (highest level, difficulty, theme, progress per topic
// in both modes) and, unless an answer to a later request reported the balance already (see
// BalanceAnswers), the balance with "finalScore". `sent` is the ticket taken when the record was
// asked for.
void ApplyUserDetail(const com::Quorvelle::RESTApi::UserGetDetailResponse& detail,
                     BalanceAnswers::Ticket sent);

// Deletes the stored login: "guestUser", "fbAccessToken", "UserName", "userId", "accessToken"
// (and "userID" when asked), and writes "isFacebookLoggedIn" = 0.
void ForgetLogin(bool alsoNumericId);

// Whether the text of a raw answer is an envelope whose responseCode is 1.
bool IsSuccessAnswer(const std::string& answer);

// Sends the stored push token ("FCMToken") to the backend as `android_token` (user.update). An
// answer with responseCode 1 is remembered: PushTokenSent() then says what the backend holds.
void SendPushToken(com::Quorvelle::RESTApi::ErrorResponse errorResponse,
                   com::Quorvelle::RESTApi::RawResponse successResponse);
// The push token the backend took for the session stored now, or nothing when it took none.
std::optional<std::string> PushTokenSent();
// Forgets what the backend took (a new run, as tests start one).
void ForgetPushTokenSent();

}  // namespace UserSession
