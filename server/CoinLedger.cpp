// Balance updates with their ledger rows.
#include "server/CoinLedger.h"

namespace quorvelle::server {

std::optional<std::int64_t> MoveCoins(Database& db, std::int64_t userId, std::int64_t amount,
                                      std::string_view kind, std::int64_t now,
                                      std::optional<std::int64_t> challengeId) {
    std::int64_t balance = 0;
    {
        auto st = db.Prepare(
            "UPDATE users SET coins = coins + ?2 WHERE id = ?1 AND coins + ?2 >= 0 "
            "RETURNING coins");
        st.BindAll(userId, amount);
        if (!st.Step()) return std::nullopt;
        balance = st.Int(0);
        st.Run();
    }
    db.Prepare(
          "INSERT INTO ledger (user_id, kind, amount, balance_after, created_at, challenge_id) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .BindAll(userId, kind, amount, balance, now, challengeId)
        .Run();
    return balance;
}

std::int64_t Balance(Database& db, std::int64_t userId) {
    auto st = db.Prepare("SELECT coins FROM users WHERE id = ?1");
    st.BindAll(userId);
    return st.Step() ? st.Int(0) : 0;
}

}  // namespace quorvelle::server
