// Coin changes outside levels and challenges: `coin.update` by type (1 adjustment, 2 video
// reward, 3 letter hint, 4 bonus quiz) and `dailyReward.get`. Each change is one transaction
// with its ledger row.
#pragma once

#include "server/Database.h"
#include "server/Envelope.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <string>

namespace quorvelle::server {

class CoinService {
  public:
    static constexpr int kVideoReward = 25;
    static constexpr std::int64_t kVideoRestSeconds = 15 * 60;
    static constexpr int kHintCost = 25;
    static constexpr int kDailyReward = 250;
    static constexpr std::int64_t kMaxAdjustment = 1000000;

    explicit CoinService(ServerContext& context) : context_(context) {}

    ApiReply Update(const ApiCall& call);
    ApiReply DailyReward(const ApiCall& call);

    // Whether a positive adjustment of `coins` carries a valid store receipt (`receipt`): signed
    // by the store key, for a consumable of the store's catalogue, for exactly `coins`, for the
    // caller's account. A valid receipt is recorded as used in the same write transaction
    // (inside `db`), so it credits once; one used before throws ApiError 230 and changes
    // nothing.
    bool ReceiptIsValid(Database& db, const ApiCall& call, std::int64_t coins);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
