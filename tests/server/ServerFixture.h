// A running server for the tests: started in-process on 127.0.0.1 port 0 with a temp data
// folder, the fixture puzzles (topic 1 and 6 have 12 levels), an injected clock and the
// development services, plus helpers that call the API over real HTTP and read the database
// directly to check balances against the ledger.
//
// Every test runs against both stores: ctest runs the binary once as it is (SQLite) and once
// with QUORVELLE_TEST_POSTGRES_ENV set, where each test gets a schema of its own in the test
// cluster that ctest's postgres.start fixture runs (tests/server/postgres-cluster.sh). Without
// that cluster the PostgreSQL runs are skipped with the reason.
#pragma once

#include "server/EmbeddedServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include "server/PostgresDatabase.h"

#include <sys/types.h>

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

// A quorvelle-server process started as other programs start it.
struct Child {
    pid_t pid = -1;
    int port = 0;
    std::string log;
};

// Runs quorvelle-server with `args` and `env` (QUORVELLE_* of this process left out), its
// stderr in `logFile`; waits for its start line. pid -1 when it exited instead.
Child SpawnServer(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::filesystem::path& logFile);

// A plain TCP connection to 127.0.0.1:`port` for what an HTTP client library will not send.
class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Sends everything; false when the server closed or reset the connection.
    bool Send(std::string_view bytes);
    // Reads until the server closes the connection or `seconds` pass; what arrived.
    std::string ReadUntilClosed(int seconds);
    // Reads until `count` complete answers (with Content-Length) arrived, or `seconds` pass.
    std::vector<std::string> ReadAnswers(std::size_t count, int seconds);

  private:
    int fd_ = -1;
    std::string pending_;
};

// Raises this process's open-file limit as far as allowed; returns the new soft limit.
long RaiseFileLimit();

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
    // The schema version the store records.
    std::int64_t StoredSchemaVersion();

    // True when this run is the PostgreSQL one.
    static bool OnPostgres();
    // The connection URL of the test cluster's database (without a schema), or "" with
    // `*why` set when there is none.
    static std::string PostgresUrl(std::string* why);
    // A new empty schema and the URL that selects it; dropped in TearDown (with the others).
    std::string NewPostgresSchema();
    // Empties the store: a fresh data folder, and on PostgreSQL a fresh schema.
    void ResetStore();

    // Many clients at once on the servers at `ports` (each thread on one of them in turn),
    // moving coins every way there is: level rewards, hints, videos, challenges sent, answered
    // and reported. Counts transport failures and server errors (code 11) into the test.
    void MoveCoinsAtRandom(const std::vector<int>& ports, const std::vector<Player>& players,
                           int threads, int stepsPerThread);
    // Every balance equals its ledger sum and its replay, nothing is below zero, every settled
    // challenge nets to zero.
    void ExpectLedgersBalance(const std::vector<Player>& players);

    // Completes levels 1..n of a topic in normal mode.
    void CompleteLevels(const Player& who, int topic, int n);

    httplib::Client Client() const;

    std::filesystem::path dataDir_;
    std::filesystem::path fixtures_ = QUORVELLE_FIXTURE_DIR;
    std::shared_ptr<std::atomic<std::int64_t>> clock_ =
        std::make_shared<std::atomic<std::int64_t>>(kStartTime);
    std::unique_ptr<EmbeddedServer> server_;
    int port_ = 0;
    std::string database_;  // the server's --database ("" = SQLite)
    std::vector<std::string> schemas_;
    std::unique_ptr<PostgresDatabase> admin_;  // for schemas and the direct reads
};

}  // namespace quorvelle::server::test
