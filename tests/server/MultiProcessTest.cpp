// Several server processes on one PostgreSQL database: coins moved through both stay conserved,
// a push created on one reaches a device polling the other, each expiry is settled once however
// many processes sweep, and the development services are shared. The in-process pairs are two
// complete servers (each its own pool, listener and front end) sharing one schema and one clock;
// the last test runs two real quorvelle-server processes.
#include "ServerFixture.h"

#include <sys/wait.h>

#include <csignal>
#include <future>
#include <thread>

namespace quorvelle::server::test {
namespace {

class MultiProcessTest : public ServerFixture {
  protected:
    void SetUp() override {
        if (!OnPostgres()) GTEST_SKIP() << "several processes share a PostgreSQL database only";
        ServerFixture::SetUp();
        if (IsSkipped()) return;
        second_ = std::make_unique<EmbeddedServer>(BaseOptions());
        std::string error;
        ASSERT_TRUE(second_->Start(&error)) << error;
    }
    void TearDown() override {
        if (second_) second_->Stop();
        second_.reset();
        ServerFixture::TearDown();
    }

    // As() against the second server.
    Json AsOnSecond(const Player& who, const std::string& method, Params params = {}) {
        params.insert(params.begin(), {{"applicationKey", "00000"},
                                       {"user_id", std::to_string(who.id)},
                                       {"access_token", who.token}});
        params.emplace_back("methodName", method);
        httplib::Client client("127.0.0.1", second_->Port());
        client.set_read_timeout(40, 0);
        auto res = client.Get((std::string(kEndpoint) + "?" + Query(params)).c_str());
        return res ? Json::parse(res->body) : Json::object();
    }

    std::string SendChallenge(const Player& from, const Player& to) {
        const Json r = As(from, "challenge.send",
                          {{"friend_user_id", std::to_string(to.id)},
                           {"coin", "100"},
                           {"challenge_time", "30"},
                           {"topic_id", "0"},
                           {"puzzle_id", "0"},
                           {"type", "1"}});
        EXPECT_EQ(r["responseCode"], 1) << r.dump();
        return std::to_string(r["responseMsg"].value("challenge_id", 0));
    }

    std::unique_ptr<EmbeddedServer> second_;
};

TEST_F(MultiProcessTest, CoinsStayConservedAcrossProcesses) {
    std::vector<Player> players;
    for (int i = 0; i < 10; ++i)
        players.push_back(Guest("spread-" + std::to_string(i)));
    MoveCoinsAtRandom({port_, second_->Port()}, players, 16, 50);
    ExpectLedgersBalance(players);
    EXPECT_GT(DbScalar("SELECT COUNT(*) FROM challenges WHERE status = 4"), 0);
}

TEST_F(MultiProcessTest, APushReachesADevicePollingTheOtherProcess) {
    httplib::Client second("127.0.0.1", second_->Port());
    second.set_read_timeout(40, 0);
    const std::string token = Json::parse(second.Get("/push/register")->body)["token"];
    // The development social network is shared: signed in on one, logged in on the other.
    const std::string socialToken = SocialToken("Ines");
    const Json login = Json::parse(second
                                       .Get((std::string(kEndpoint) +
                                             "?applicationKey=00000&type=2&name=Ines&"
                                             "facebook_access_token=" +
                                             socialToken + "&methodName=user.login")
                                                .c_str())
                                       ->body);
    ASSERT_EQ(login["responseCode"], 1) << login.dump();
    const Player opponent{login["responseMsg"]["user_id"], login["responseMsg"]["access_token"]};
    ASSERT_EQ(AsOnSecond(opponent, "user.update", {{"android_token", token}})["responseCode"], 1);

    auto poll = std::async(std::launch::async, [&] {
        httplib::Client c("127.0.0.1", second_->Port());
        c.set_read_timeout(40, 0);
        auto res = c.Get(("/push/poll?timeout=20&token=" + token).c_str());
        return res ? Json::parse(res->body) : Json::object();
    });
    const Player challenger = Guest("sender");
    SendChallenge(challenger, opponent);  // on the first process
    const Json body = poll.get();
    ASSERT_EQ(body["messages"].size(), 1u) << body.dump();
    EXPECT_EQ(body["messages"][0]["data"]["notification_type"], "1");
    // Handed out once: polling the first process now finds nothing.
    auto again = Client().Get(("/push/poll?timeout=0&token=" + token).c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(Json::parse(again->body)["messages"], Json::array());
}

TEST_F(MultiProcessTest, EachExpiryIsSettledOnceWhicheverProcessesSweep) {
    std::vector<Player> challengers;
    const Player opponent = Guest("late");
    for (int i = 0; i < 6; ++i) {
        challengers.push_back(Guest("early-" + std::to_string(i)));
        for (int c = 0; c < 3; ++c)
            SendChallenge(challengers.back(), opponent);
    }
    // A challenge made on one process after the other started still expires on the other.
    const std::string lone = SendChallenge(challengers[0], opponent);
    clock_->store(kStartTime + 25 * 3600);
    // Both processes sweep at once, from several threads each.
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            const Player& who = challengers[static_cast<std::size_t>(t % 6)];
            if (t % 2)
                AsOnSecond(who, "user.getDetail");
            else
                As(who, "user.getDetail");
        });
    for (auto& t : readers)
        t.join();
    const Json result = AsOnSecond(challengers[0], "challenge.result", {{"challenge_id", lone}});
    EXPECT_EQ(result["responseMsg"]["status"], 3) << result.dump();
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM challenges WHERE status = 3"), 19);
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM (SELECT challenge_id FROM ledger WHERE kind = "
                       "'refund' GROUP BY challenge_id HAVING COUNT(*) <> 1) x"),
              0);
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM ledger WHERE kind = 'refund'"), 19);
    ExpectLedgersBalance(challengers);
}

TEST_F(MultiProcessTest, TwoRealProcessesShareTheDatabaseAndStopOnSigterm) {
    second_->Stop();
    second_.reset();
    StopServer();
    const auto data = dataDir_ / "procs";
    std::vector<Child> children;
    for (int i = 0; i < 2; ++i) {
        children.push_back(
            SpawnServer({"--listen", "127.0.0.1:0", "--data-dir", data.string(), "--puzzles",
                         (fixtures_ / "puzzles").string(), "--dev-services", "--workers", "8"},
                        {"QUORVELLE_DATABASE=" + database_},
                        dataDir_ / ("proc-" + std::to_string(i) + ".log")));
        ASSERT_GT(children.back().port, 0) << children.back().log;
    }
    port_ = children[0].port;
    std::vector<Player> players;
    for (int i = 0; i < 8; ++i)
        players.push_back(Guest("proc-" + std::to_string(i)));
    MoveCoinsAtRandom({children[0].port, children[1].port}, players, 8, 40);
    for (auto& child : children) {
        ASSERT_EQ(kill(child.pid, SIGTERM), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The balances, read straight from the database the processes left behind.
    for (const auto& p : players) {
        EXPECT_GE(DbCoins(p.id), 0);
        EXPECT_EQ(DbCoins(p.id), LedgerSum(p.id)) << "player " << p.id;
    }
}

}  // namespace
}  // namespace quorvelle::server::test
