// The parts of the signed-in session that the log-in paths share: copying the player's record
// into the session state, the stored login keys, and reading a raw answer's result code.
#pragma once

#include <string>

#include "backend/ResponseRecords.h"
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

}  // namespace UserSession
