// A running server for the tests: started in-process on 127.0.0.1 port 0 with a temp data
// folder, the fixture puzzles (topic 1 and 6 have 12 levels) and an injected clock, plus
// helpers that call the API over real HTTP and read the database directly to check balances
// against the ledger.
#pragma once

#include "server/EmbeddedServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvelle::server::test {

using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kEndpoint = "/QUORVELLE/API/V2/rest.php";
inline constexpr std::int64_t kStartTime = 1700000000;  // 2023-11-14 22:13:20 UTC

struct Player {
    std::int64_t id = 0;
    std::string token;
};

// Percent-encodes every byte outside RFC 3986's unreserved set (as the client does).
std::string Encode(const std::string& text);
std::string Query(const Params& params);

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options for the next Start(); tests may change them before calling Restart().
    ServerOptions BaseOptions() const;
    void StartServer(ServerOptions options);
    void StopServer();

    // GET of the API endpoint with exactly these pairs, in order; fails the test on a non-200.
    Json Raw(const Params& params);
    // GET with applicationKey first and methodName last.
    Json Call(const std::string& method, Params params = {});
    // As Call, authenticated as `who`.
    Json As(const Player& who, const std::string& method, Params params = {});

    Player Guest(const std::string& device);
    // Signs in to the development social network and logs in with type 2.
    Player Social(const std::string& name, std::string* socialId = nullptr);
    std::string SocialToken(const std::string& name, std::string* socialId = nullptr);

    std::int64_t Coins(const Player& who);
    // Database reads for the invariants: balance, ledger sum, ledger rows of a kind.
    std::int64_t DbCoins(std::int64_t userId);
    std::int64_t LedgerSum(std::int64_t userId);
    std::int64_t LedgerCount(std::int64_t userId, const std::string& kind);
    std::int64_t DbScalar(const std::string& sql);

    // Completes levels 1..n of a topic in normal mode.
    void CompleteLevels(const Player& who, int topic, int n);

    httplib::Client Client() const;

    std::filesystem::path dataDir_;
    std::filesystem::path fixtures_ = QUORVELLE_FIXTURE_DIR;
    std::shared_ptr<std::atomic<std::int64_t>> clock_ =
        std::make_shared<std::atomic<std::int64_t>>(kStartTime);
    std::unique_ptr<EmbeddedServer> server_;
    int port_ = 0;
};

}  // namespace quorvelle::server::test
