// Coins-to-cash transfers: `wallet.addMoney` converts a fixed coin tier into rupees for the
// given wallet (mobile number) and records the transfer, at most one per account and UTC day;
// `wallet.getStatus` reports one of the caller's transfers. No payment provider is connected to
// this server: a transfer is recorded as "ACCEPTED" for the deployment's payout process.
#pragma once

#include "server/Envelope.h"
#include "server/ServerContext.h"

namespace quorvelle::server {

class WalletService {
  public:
    explicit WalletService(ServerContext& context) : context_(context) {}

    ApiReply AddMoney(const ApiCall& call);
    ApiReply Status(const ApiCall& call);

    struct Tier {
        int coins;
        int rupees;
    };
    // Tiers by `type`: 1 = 1000 coins for 10, 2 = 5000 for 50, 3 = 10000 for 100.
    static const Tier* TierOf(std::int64_t type);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
