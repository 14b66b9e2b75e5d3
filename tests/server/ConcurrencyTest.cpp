// Many clients at once moving coins (level rewards, hints, videos, challenges): every balance
// ends equal to its ledger sum, no balance or ledger row goes below zero, and every settled
// challenge's pot balances out.
#include "ServerFixture.h"

#include <random>
#include <thread>

namespace quorvelle::server::test {
namespace {

class ConcurrencyTest : public ServerFixture {};

TEST_F(ConcurrencyTest, BalancesStayEqualToTheirLedgers) {
    StopServer();
    auto options = BaseOptions();
    options.startCoins = 300;  // low, so refusals for lack of coins happen too
    StartServer(options);

    constexpr int kPlayers = 10;
    constexpr int kThreads = 16;
    constexpr int kStepsPerThread = 50;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(Guest("device-" + std::to_string(i)));

    std::atomic<int> failures{0};
    std::atomic<int> serverErrors{0};
    auto worker = [&](int seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        httplib::Client client("127.0.0.1", port_);
        client.set_keep_alive(true);
        auto call = [&](const Player& who, const std::string& method, Params params) -> Json {
            params.insert(params.begin(), {{"applicationKey", "00000"},
                                           {"user_id", std::to_string(who.id)},
                                           {"access_token", who.token}});
            params.emplace_back("methodName", method);
            auto res = client.Get((std::string(kEndpoint) + "?" + Query(params)).c_str());
            if (!res || res->status != 200) {
                ++failures;
                return Json::object();
            }
            Json body = Json::parse(res->body, nullptr, false);
            if (body.is_discarded()) ++failures;
            if (body.value("responseCode", 0) == 11) ++serverErrors;
            return body;
        };
        for (int step = 0; step < kStepsPerThread; ++step) {
            const Player& me = players[random() % kPlayers];
            const Player& other = players[random() % kPlayers];
            switch (random() % 6) {
                case 0:
                    call(me, "coin.save",
                         {{"topic_id", "1"},
                          {"level_id", std::to_string(1 + random() % 12)},
                          {"mode_id", "0"}});
                    break;
                case 1:
                    call(me, "coin.update", {{"type", "3"}, {"coin", "25"}});
                    break;
                case 2:
                    call(me, "coin.update", {{"type", "2"}, {"coin", "25"}});
                    break;
                case 3:
                    call(me, "challenge.send",
                         {{"friend_user_id", std::to_string(other.id)},
                          {"coin", "100"},
                          {"challenge_time", "30"},
                          {"topic_id", "0"},
                          {"puzzle_id", "0"},
                          {"type", "1"}});
                    break;
                default: {
                    // Answer or report whatever this player has pending.
                    const Json inbox = call(me, "notification.get", {});
                    for (const auto& n : inbox["responseMsg"].value("content", Json::array())) {
                        if (n["notification_type"] != 1) continue;
                        const std::string id = std::to_string(n["data"]["challenge_id"].get<int>());
                        const int answer = 1 + static_cast<int>(random() % 2);
                        call(me, "challenge.respond",
                             {{"challenge_id", id}, {"type", std::to_string(answer)}});
                        const int left = static_cast<int>(random() % 7) - 3;
                        call(me, "challenge.update",
                             {{"challenge_id", id}, {"game_time", std::to_string(left)}});
                    }
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(worker, 1000 + t);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(serverErrors.load(), 0);
    for (const auto& p : players) {
        const std::int64_t coins = DbCoins(p.id);
        EXPECT_GE(coins, 0);
        EXPECT_EQ(coins, LedgerSum(p.id)) << "player " << p.id;
        EXPECT_EQ(Coins(p), coins);
    }
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM ledger WHERE balance_after < 0"), 0);
    // Each player's ledger replays to its balance: balance_after of each row is the running sum.
    EXPECT_EQ(
        DbScalar("SELECT COUNT(*) FROM ledger l WHERE balance_after <> "
                 "(SELECT SUM(amount) FROM ledger m WHERE m.user_id = l.user_id AND m.id <= l.id)"),
        0);
    // Coins only enter through rewards: a settled or refused challenge nets to zero.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM (SELECT challenge_id, SUM(amount) s FROM ledger "
                       "WHERE challenge_id IS NOT NULL GROUP BY challenge_id) "
                       "JOIN challenges c ON c.id = challenge_id "
                       "WHERE c.status IN (2, 3, 4, 5) AND s <> 0"),
              0);
    EXPECT_GT(DbScalar("SELECT COUNT(*) FROM challenges WHERE status = 4"), 0);
}

}  // namespace
}  // namespace quorvelle::server::test
