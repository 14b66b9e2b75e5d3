// wallet.addMoney and wallet.getStatus.
#include "server/WalletService.h"

#include "server/ApiRequest.h"
#include "server/CoinLedger.h"
#include "server/Crypto.h"
#include "server/DatabasePool.h"

namespace quorvelle::server {
namespace {

// Exchanges a user's coins for a wallet transfer and reports on transfers made earlier. AddMoney
// validates the contact details, then does the daily check, the transfer row and the coin
// deduction in one write job, and commits only after all three have succeeded. Each refusal is
// thrown as an ApiError before that commit. The row's id goes back to the client as
// Transaction_id, which is what Status takes to look the transfer up.
bool IsMobileNumber(const std::string& text) {
    if (text.size() != 10 || text[0] < '6' || text[0] > '9') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsEmail(const std::string& text) {
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return false;
    if (text.find('@', at + 1) != std::string::npos) return false;
    if (text.find('.', at + 1) == std::string::npos) return false;
    for (char c : text)
        if (c == ' ' || c == ',' || c == ';' || c == '<' || c == '>') return false;
    return true;
}

}  // namespace

// Maps types 1 to 3 to table entries 0 to 2 and returns null for others. The table is static, so
// the pointer stays valid after the call.
const WalletService::Tier* WalletService::TierOf(std::int64_t type) {
    static const Tier kTiers[] = {{1000, 10}, {5000, 50}, {10000, 100}};
    if (type < 1 || type > 3) return nullptr;
    return &kTiers[type - 1];
}

ApiReply WalletService::AddMoney(const ApiCall& call) {
    const std::string email = call.params.Text("emailId", 254);
    const std::string& mobile = call.params.Required("mobile_number");
    const std::int64_t type = call.params.Int("type", 1, 3);
    if (!IsEmail(email)) throw ApiError{code::kInvalid, "emailId is not an e-mail address"};
    if (!IsMobileNumber(mobile))
        throw ApiError{code::kInvalidMobile, "mobile_number is not a mobile number"};
    // The pointer is used without a null test, so the range 1 to 3 requested above must stay in
    // step with the table in TierOf.
    const Tier& tier = *TierOf(type);
    // Midnight UTC of the current day: for 1000000 the remainder is 49600 and the result 950400.
    // Adding 86400 before the second remainder keeps it from being negative, so times before 1970
    // also round down.
    const std::int64_t dayStart = call.now - ((call.now % 86400) + 86400) % 86400;

    auto db = context_.db->Acquire();
    ApiReply reply;
    // The daily check runs inside the same job as the insert, so the decision and the row it
    // permits belong to one transaction.
    context_.db->Write(db, [&](WriteTransaction& tx) {
        {
            // The limit follows the calendar day, not a span of 24 hours: a transfer just before
            // midnight UTC does not block one just after it.
            auto st = db->Prepare(
                "SELECT 1 FROM wallet_transfers WHERE user_id = ?1 AND created_at >= ?2 LIMIT 1");
            st.BindAll(call.userId, dayStart);
            if (st.Step()) throw ApiError{code::kTransferLimit, "one transfer per day"};
        }
        std::int64_t id = 0;
        {
            auto st = db->Prepare(
                "INSERT INTO wallet_transfers (user_id, coins, amount, email, mobile, type, "
                "status, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'ACCEPTED', ?7) RETURNING id");
            st.BindAll(call.userId, tier.coins, tier.rupees, email, mobile, type, call.now);
            if (st.Step()) id = st.Int(0);
            st.Run();
        }
        // The coins are taken after the row is inserted. When the balance does not cover them, the
        // throw below leaves before Commit, so the job does not commit a transfer that was not
        // paid for.
        const auto balance =
            MoveCoins(*db, call.userId, -tier.coins, ledger_kind::kWallet, call.now);
        if (!balance) throw ApiError{code::kNotEnoughCoins, "not enough coins"};
        tx.Commit();
        reply = Reply(
            {
                {"Type", type},
                {"Request_guid", RandomHex(16)},
                {"Order_id", "QV" + std::to_string(id)},
                {"Status", "ACCEPTED"},
                {"Status_code", "ACCEPTED"},
                {"Status_message", "The transfer was accepted"},
                {"Transaction_id", id},
                {"Metadata", ""},
                {"Total_coin", *balance},
            },
            std::to_string(tier.rupees) + " rs will be credited to your wallet");
    });
    return reply;
}

// The query matches on the user as well as the id, so another user's transfer gives the same error
// as an id that does not exist. The amount returned is the rupee value stored by AddMoney, not the
// coins.
ApiReply WalletService::Status(const ApiCall& call) {
    const std::int64_t id = call.params.Int("transaction_id", 1, INT64_MAX);
    auto db = context_.db->Acquire();
    auto st =
        db->Prepare("SELECT status, amount FROM wallet_transfers WHERE id = ?1 AND user_id = ?2");
    st.BindAll(id, call.userId);
    if (!st.Step()) throw ApiError{code::kInvalid, "not one of your transfers"};
    return Reply({{"status_message", st.Text(0)}, {"amount", st.Int(1)}});
}

}  // namespace quorvelle::server
