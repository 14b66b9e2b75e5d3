// Balance updates with their ledger rows.
#include "server/CoinLedger.h"

namespace quorvelle::server {

namespace {

// Changes a user's coins with a guarded update and writes the resulting balance to the ledger.
// MoveCoins and RewardLevel let the UPDATE itself test the balance and hand back the new one, then
// pass it to RecordMove, so the row holds exactly what the update produced. Both need the caller's
// transaction around them, since neither commits.
void RecordMove(Database& db, std::int64_t userId, std::int64_t amount, std::string_view kind,
                std::int64_t balance, std::int64_t now, std::optional<std::int64_t> challengeId) {
    db.Prepare(
          "INSERT INTO ledger (user_id, kind, amount, balance_after, created_at, challenge_id) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .BindAll(userId, kind, amount, balance, now, challengeId)
        .RunLater();  // nothing in the job reads it back
}

}  // namespace

std::optional<std::int64_t> MoveCoins(Database& db, std::int64_t userId, std::int64_t amount,
                                      std::string_view kind, std::int64_t now,
                                      std::optional<std::int64_t> challengeId) {
    std::int64_t balance = 0;
    {
        // Test and change are one statement, so no separate read can go stale. With 30 coins, -25
        // returns 5, while -40 would give -10, matches no row and returns nothing.
        auto st = db.Prepare(
            "UPDATE users SET coins = coins + ?2 WHERE id = ?1 AND coins + ?2 >= 0 "
            "RETURNING coins");
        st.BindAll(userId, amount);
        if (!st.Step()) return std::nullopt;
        // Read before Run(), which steps past the row holding the value.
        balance = st.Int(0);
        st.Run();
    }
    RecordMove(db, userId, amount, kind, balance, now, challengeId);
    return balance;
}

std::optional<std::int64_t> RewardLevel(Database& db, std::int64_t userId, std::int64_t amount,
                                        bool bonusOffer, std::int64_t now) {
    std::int64_t balance = 0, levels = 0;
    {
        auto st = db.Prepare(
            "UPDATE users SET levels_completed = levels_completed + 1, "
            "bonus_offers = bonus_offers + ?3, coins = coins + ?2 "
            "WHERE id = ?1 AND coins + ?2 >= 0 RETURNING coins, levels_completed");
        st.BindAll(userId, amount, bonusOffer ? 1 : 0);
        if (!st.Step()) return std::nullopt;
        balance = st.Int(0);
        // RETURNING gives the count after the increment, so 1 means it was 0 before.
        levels = st.Int(1);
        st.Run();
    }
    // The indexed flag changes once, with the first level (a possible random opponent now).
    if (levels == 1)
        db.Prepare("UPDATE users SET has_played = 1 WHERE id = ?1").BindAll(userId).RunLater();
    RecordMove(db, userId, amount, ledger_kind::kLevel, balance, now, std::nullopt);
    return balance;
}

std::int64_t Balance(Database& db, std::int64_t userId) {
    auto st = db.Prepare("SELECT coins FROM users WHERE id = ?1");
    st.BindAll(userId);
    // A result of 0 can also be an existing user with no coins.
    return st.Step() ? st.Int(0) : 0;
}

}  // namespace quorvelle::server
