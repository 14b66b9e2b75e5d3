// Many clients at once moving coins (level rewards, hints, videos, challenges): every balance
// ends equal to its ledger sum, no balance or ledger row goes below zero, and every settled
// challenge's pot balances out.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

class ConcurrencyTest : public ServerFixture {};

TEST_F(ConcurrencyTest, BalancesStayEqualToTheirLedgers) {
    StopServer();
    auto options = BaseOptions();
    options.startCoins = 300;  // low, so refusals for lack of coins happen too
    StartServer(options);

    std::vector<Player> players;
    for (int i = 0; i < 10; ++i)
        players.push_back(Guest("device-" + std::to_string(i)));

    MoveCoinsAtRandom({port_}, players, 16, 50);
    ExpectLedgersBalance(players);
    EXPECT_GT(DbScalar("SELECT COUNT(*) FROM challenges WHERE status = 4"), 0);
}

}  // namespace
}  // namespace quorvelle::server::test
