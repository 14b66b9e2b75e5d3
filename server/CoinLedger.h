// The one way a balance changes: inside a write transaction, the user's coins move by an
// amount and a ledger row records who, why, how much, the balance after and when. The balance
// can never go below zero (the update refuses it, and the schema checks it), so the ledger sum
// always equals the balance.
#pragma once

#include "server/Database.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvelle::server {

namespace ledger_kind {
inline constexpr std::string_view kStart = "start";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kDaily = "daily";
inline constexpr std::string_view kVideo = "video";
inline constexpr std::string_view kHint = "hint";
inline constexpr std::string_view kBonus = "bonus";
inline constexpr std::string_view kAdjust = "adjust";
inline constexpr std::string_view kStake = "stake";
inline constexpr std::string_view kRefund = "refund";
inline constexpr std::string_view kPayout = "payout";
inline constexpr std::string_view kWallet = "wallet";
inline constexpr std::string_view kPurchase = "purchase";  // a coin pack bought in the store
}  // namespace ledger_kind

// Moves `amount` coins (negative = debit). Returns the new balance, or nullopt (nothing
// changed) when the balance would go below zero or the user does not exist.
std::optional<std::int64_t> MoveCoins(Database& db, std::int64_t userId, std::int64_t amount,
                                      std::string_view kind, std::int64_t now,
                                      std::optional<std::int64_t> challengeId = std::nullopt);

// A first completion of a level: the user's level count (and a bonus quiz offer when
// `bonusOffer`) and the reward `amount` in one update, with the reward's ledger row. Returns the
// new balance, or nullopt (nothing changed) for an unknown user.
std::optional<std::int64_t> RewardLevel(Database& db, std::int64_t userId, std::int64_t amount,
                                        bool bonusOffer, std::int64_t now);

// The current balance (0 for an unknown user).
std::int64_t Balance(Database& db, std::int64_t userId);

}  // namespace quorvelle::server
