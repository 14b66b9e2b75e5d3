// coin.update and dailyReward.get.
#include "server/CoinService.h"

#include "server/ApiRequest.h"
#include "server/CoinLedger.h"
#include "server/DatabasePool.h"
#include "server/StoreReceipt.h"

namespace quorvelle::server {
namespace {

// Applies one coin change per call and answers with the amount moved and the balance after it.
// Update and DailyReward both run a job through Write(): where the change needs an entitlement (a
// receipt, a rest period, a quiz offer, a new day) the job claims it first, then calls MoveCoins,
// then commits. A refusal is thrown as ApiError ahead of the commit, and the reply is filled in
// only after it.
nlohmann::json CoinAnswer(std::int64_t userId, std::int64_t amount, std::int64_t balance) {
    return {{"user_id", userId}, {"coin", amount}, {"total_coin", balance}};
}

}  // namespace

bool CoinService::ReceiptIsValid(Database& db, const ApiCall& call, std::int64_t coins) {
    const std::string* text = call.params.Find("receipt");
    // Without a store key every receipt is refused, and the length limit applies before any
    // verification work.
    if (!text || text->empty() || text->size() > kMaxReceiptBytes || !context_.storeKey)
        return false;
    const std::optional<Receipt> receipt = VerifyReceipt(*context_.storeKey, *text);
    if (!receipt) return false;
    const StoreProduct* product = context_.store.Find(receipt->productId);
    // A receipt for 500 coins cannot back a claim of 5000 or of 400, nor a claim by another
    // account.
    if (!product || product->type != "consumable" || receipt->coins != coins ||
        receipt->account != call.userId)
        return false;
    // The transaction id is the claim: a repeat inserts nothing, so Changes() is 0 and the call
    // throws instead of returning false, which gives the client a different error from a bad
    // receipt.
    auto st = db.Prepare(
        "INSERT INTO store_receipts (transaction_id, user_id, product_id, coins, credited_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (transaction_id) DO NOTHING");
    st.BindAll(receipt->transactionId, call.userId, receipt->productId, coins, call.now);
    st.Run();
    if (db.Changes() == 0) throw ApiError{code::kNothingToGive, "this receipt was credited before"};
    return true;
}

ApiReply CoinService::Update(const ApiCall& call) {
    const std::int64_t type = call.params.Int("type", 1, 4);
    const std::int64_t coin = call.params.Int("coin", INT32_MIN, INT32_MAX);

    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        std::int64_t amount = 0;
        std::string_view kind;
        switch (type) {
            case 1:
                if (coin == 0 || coin < -kMaxAdjustment || coin > kMaxAdjustment)
                    throw ApiError{code::kInvalid, "coin is not a valid adjustment"};
                // Only credits reach the receipt check; debits skip it and are limited by the
                // balance in MoveCoins.
                if (coin > 0 && !ReceiptIsValid(*db, call, coin))
                    throw ApiError{code::kInvalid, "a credit needs a valid store receipt"};
                amount = coin;
                kind = coin > 0 ? ledger_kind::kPurchase : ledger_kind::kAdjust;
                break;
            case 2: {
                auto st = db->Prepare("SELECT last_video_at FROM users WHERE id = ?1");
                st.BindAll(call.userId);
                // A null time means no video yet and passes. After a reward at 1000, calls up to
                // 1899 are refused and 1900 is accepted.
                if (st.Step() && !st.IsNull(0) && call.now < st.Int(0) + kVideoRestSeconds)
                    throw ApiError{code::kNothingToGive, "the next video reward is not due yet"};
                db->Prepare("UPDATE users SET last_video_at = ?2 WHERE id = ?1")
                    .BindAll(call.userId, call.now)
                    .Run();
                amount = kVideoReward;
                kind = ledger_kind::kVideo;
                break;
            }
            case 3:
                // The request's coin value is not used here. A balance of 25 ends at 0; 24 is
                // refused by MoveCoins.
                amount = -kHintCost;
                kind = ledger_kind::kHint;
                break;
            case 4: {
                if (coin <= 0 || coin > context_.catalog.BonusMaxScore())
                    throw ApiError{code::kInvalid, "coin is not a possible quiz score"};
                auto st = db->Prepare(
                    "UPDATE users SET bonus_offers = bonus_offers - 1 WHERE id = ?1 AND "
                    "bonus_offers > 0");
                st.BindAll(call.userId);
                st.Run();
                if (db->Changes() == 0)
                    throw ApiError{code::kNothingToGive, "no bonus quiz was offered"};
                amount = coin;
                kind = ledger_kind::kBonus;
                break;
            }
            default:
                throw ApiError{code::kInvalid, "unknown type"};
        }
        const auto balance = MoveCoins(*db, call.userId, amount, kind, call.now);
        // An unknown user can also end here. Leaving before Commit() keeps a claim made above from
        // being committed without its coins.
        if (!balance) throw ApiError{code::kNotEnoughCoins, "not enough coins"};
        tx.Commit();
        reply = Reply(CoinAnswer(call.userId, amount, *balance));
    });
    return reply;
}

ApiReply CoinService::DailyReward(const ApiCall& call) {
    // Days are rounded down, also before 1970: 86399 is day 0, 86400 is day 1, and -1 is day -1,
    // where plain division would give 0.
    const std::int64_t day = call.now >= 0 ? call.now / 86400 : (call.now - 86399) / 86400;
    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        // The strict comparison admits one claim per day, and a clock set back to an earlier day
        // gains nothing.
        auto st = db->Prepare(
            "UPDATE users SET last_daily_day = ?2 WHERE id = ?1 AND last_daily_day < ?2");
        st.BindAll(call.userId, day);
        st.Run();
        if (db->Changes() == 0)
            throw ApiError{code::kNothingToGive, "today's bonus was already taken"};
        const auto balance =
            MoveCoins(*db, call.userId, kDailyReward, ledger_kind::kDaily, call.now);
        tx.Commit();
        reply = Reply(CoinAnswer(call.userId, kDailyReward, balance.value_or(0)));
    });
    return reply;
}

}  // namespace quorvelle::server
