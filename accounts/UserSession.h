// The parts of the signed-in session that the log-in paths share: copying the player's record
// into the session state, the stored login keys, and reading a raw answer's result code.
#pragma once

#include <string>

#include "backend/ResponseRecords.h"

namespace UserSession {

// Copies the user record into GameManager (highest level, difficulty, theme, balance, progress
// per topic in both modes) and stores the balance as "finalScore".
void ApplyUserDetail(const com::Quorvelle::RESTApi::UserGetDetailResponse& detail);

// Deletes the stored login: "guestUser", "fbAccessToken", "UserName", "userId", "accessToken"
// (and "userID" when asked), and writes "isFacebookLoggedIn" = 0.
void ForgetLogin(bool alsoNumericId);

// Whether the text of a raw answer is an envelope whose responseCode is 1.
bool IsSuccessAnswer(const std::string& answer);

}  // namespace UserSession
