// The envelope's response codes and the exception a method throws to answer one of them.
#pragma once

#include <string>

namespace quorvelle::server {

namespace code {
inline constexpr int kSuccess = 1;
inline constexpr int kServerError = 11;  // a fault of the server itself, never of the input
inline constexpr int kUnknownMethod = 201;
inline constexpr int kInvalidSession = 204;  // user_id/access_token is not a live session
inline constexpr int kMissing = 207;
inline constexpr int kEmpty = 208;
inline constexpr int kNotInteger = 210;
inline constexpr int kInvalid = 211;  // out of range, unknown id, not yours
inline constexpr int kNothingToGive = 230;
inline constexpr int kAlreadyAnswered = 247;
inline constexpr int kNotEnoughCoins = 250;
inline constexpr int kTransferLimit = 251;
inline constexpr int kInvalidMobile = 252;
inline constexpr int kNoOpponent = 253;
inline constexpr int kRandomWaiting = 254;
}  // namespace code

// Thrown by request validation and by the services; the dispatcher turns it into a failure
// envelope with an empty responseMsg. Nothing has been changed when it is thrown inside an open
// write transaction: the transaction rolls back.
struct ApiError {
    int code;
    std::string info;
};

}  // namespace quorvelle::server
