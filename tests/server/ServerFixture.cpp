// The in-process server fixture and its HTTP helpers.
#include "ServerFixture.h"

#include "server/Crypto.h"
#include "server/Schema.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include <random>
#include <sstream>
#include <thread>

// Starts servers for tests, in this process or as a child process, talks to them over HTTP or raw
// sockets, and checks the coins they moved by reading the store directly. SetUp prepares the data
// folder, and on PostgreSQL a schema and the admin_ connection, before StartServer, because
// BaseOptions copies dataDir_ and database_ when it is called. A request passes from As through
// Call to Raw, each adding its parameters, while DbScalar reads the same store without asking the
// server. StartServer sets port_ and Client reads it, so a client belongs to one start. TearDown
// stops the server before it removes what the server works on.
extern char** environ;

namespace quorvelle::server::test {

// Works byte by byte, so a multi-byte character gives one escape per byte: C3 A9 becomes "%C3%A9".
// A space becomes "%20", not '+'.
std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Where char is signed, a byte such as 0xE9 is negative, and c >> 4 would index before the
        // start of the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first: '/' is 0x2F, which gives digits 2 and 15, so "%2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Keeps the order of the pairs and any duplicates, so a test can send the same key twice. Only
// values are encoded; keys go out as written.
std::string Query(const Params& params) {
    std::string q;
    for (const auto& [k, v] : params) {
        if (!q.empty()) q += '&';
        q += k + "=" + Encode(v);
    }
    return q;
}

// The wait lasts about 10 seconds (1000 looks, 10 ms apart). If it runs out, the child is returned
// with port 0 and its pid. The caller owns a running child: nothing here kills or reaps it.
Child SpawnServer(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::filesystem::path& logFile) {
    std::vector<char*> argv;
    std::vector<std::string> all = {QUORVELLE_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into these strings, so `all` must not grow or go away until posix_spawn has
    // returned. The same holds for envStrings below.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("QUORVELLE_", 0) != 0) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC matters when a test reuses a log file: a start line left by an earlier child would
    // otherwise be taken for this one's.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    Child child;
    EXPECT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 1000; ++i) {
        // The file is reopened and read whole on each look, so child.log holds all that had been
        // written by the last look.
        std::ifstream in(logFile);
        std::stringstream ss;
        ss << in.rdbuf();
        child.log = ss.str();
        const auto at = child.log.find("listening on http://127.0.0.1:");
        if (at != std::string::npos) {
            // 30 is the length of the searched text, so atoi starts at the first digit of the port
            // and stops at the first character that is not one.
            child.port = std::atoi(child.log.c_str() + at + 30);
            break;
        }
        int status = 0;
        // WNOHANG gives 0 while the child still runs. Once it returns the pid the child is reaped
        // and the system may reuse that number, hence the -1.
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            break;
        }
        usleep(10000);
    }
    return child;
}

// Does not throw: on failure fd_ stays -1 and ok() is false, so a test checks ok() before it
// sends.
RawConnection::RawConnection(int port) {
    // SOCK_CLOEXEC keeps the socket out of children started by SpawnServer. An inherited copy
    // would hold the connection open after this object closed its own.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

// send may take only part of the data, so the part taken is cut off and the rest sent again: of
// 100000 bytes with 60000 taken, 40000 remain for the next round.
bool RawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; by default
        // SIGPIPE would end the whole test program.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Begins with what ReadAnswers left in pending_, so the two can be used one after the other. A
// close, an error and a timeout all end it alike; the caller sees only the bytes.
std::string RawConnection::ReadUntilClosed(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string out = std::move(pending_);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    pending_.clear();
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        // Short waits of 100 ms bring the loop back to the deadline check even when nothing
        // arrives.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Cuts complete answers off the front of pending_ and reads the socket only when none is complete.
// Pipelined answers that came in one read are thus split, and surplus ones stay for the next call.
// Gives fewer than `count` on a timeout or close.
std::vector<std::string> RawConnection::ReadAnswers(std::size_t count, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::string> answers;
    while (answers.size() < count) {
        const auto headEnd = pending_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::string head = pending_.substr(0, headEnd);
            // Header names may come in any case. Only this copy is lowered; the answer handed back
            // keeps its own spelling.
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto at = head.find("content-length:");
            // 15 is the length of "content-length:", and strtoul skips the space after it. An
            // answer without the header counts as having no body.
            const std::size_t length =
                at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 15, nullptr, 10);
            // The 4 is the blank line. With 80 bytes of head and a length of 20, the answer is
            // complete at 104 bytes.
            if (pending_.size() >= headEnd + 4 + length) {
                answers.push_back(pending_.substr(0, headEnd + 4 + length));
                pending_.erase(0, headEnd + 4 + length);
                // Looks at the buffer again before the deadline check, so answers already here are
                // returned even when time is up.
                continue;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    return answers;
}

// The soft limit goes up to the hard one but not past 65536: a hard limit of 4096 gives 4096, an
// unlimited one 65536. Returns 0 when the limits cannot be read.
long RaiseFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 65536);
    setrlimit(RLIMIT_NOFILE, &files);
    // Read back because setrlimit may have been refused; the result is the limit in force, not the
    // one asked for.
    getrlimit(RLIMIT_NOFILE, &files);
    return static_cast<long>(files.rlim_cur);
}

// Tells only that the variable is set, not that a cluster answers; SetUp finds that out from
// PostgresUrl.
bool ServerFixture::OnPostgres() {
    return std::getenv("QUORVELLE_TEST_POSTGRES_ENV") != nullptr;
}

// If a key appears on several lines, the last one counts. `why` must not be null, and text already
// in it is kept unless the file gives a reason.
std::string ServerFixture::PostgresUrl(std::string* why) {
    const char* file = std::getenv("QUORVELLE_TEST_POSTGRES_ENV");
    std::ifstream in(file ? file : "");
    std::string line, url;
    while (std::getline(in, line)) {
        // 24 and, below, 12 are the lengths of the prefixes, so the value is the rest of the line,
        // including any '=' in it.
        if (line.rfind("QUORVELLE_TEST_POSTGRES=", 0) == 0) url = line.substr(24);
        if (line.rfind("UNAVAILABLE=", 0) == 0) *why = line.substr(12);
    }
    if (url.empty() && why->empty())
        *why = "no test cluster was started (run the tests through ctest or make test)";
    return url;
}

// Needs admin_ to be connected. The name goes into schemas_, from which TearDown drops it.
std::string ServerFixture::NewPostgresSchema() {
    // Random names keep tests that share the cluster apart. The leading letter keeps the name a
    // valid unquoted identifier even if the random part starts with a digit.
    const std::string schema = "t_" + RandomHex(8);
    admin_->Exec("CREATE SCHEMA " + schema);
    schemas_.push_back(schema);
    std::string why;
    // "%3D" is an encoded '=', so the server's connection gets the option -csearch_path=<schema>.
    // The '&' relies on the cluster's URL already having a query part.
    return PostgresUrl(&why) + "&options=-csearch_path%3D" + schema;
}

// Does not touch the server: stop it before and start it with new BaseOptions() after, since a
// running one was given the old database_.
void ServerFixture::ResetStore() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    std::filesystem::create_directories(dataDir_);
    if (OnPostgres()) {
        database_ = NewPostgresSchema();
        // The direct reads must follow to the new schema, or DbScalar would go on reading the
        // tables of the previous one.
        admin_->Exec("SET search_path TO " + schemas_.back());
    }
}

void ServerFixture::SetUp() {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quorvelle-server-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    if (OnPostgres()) {
        std::string why;
        const std::string url = PostgresUrl(&why);
        // GTEST_SKIP returns from SetUp here, so no server starts. TearDown still runs, with
        // server_ and admin_ null.
        if (url.empty()) GTEST_SKIP() << "PostgreSQL is not available: " << why;
        admin_ = std::make_unique<PostgresDatabase>(url);
        database_ = NewPostgresSchema();
        admin_->Exec("SET search_path TO " + schemas_.back());
    }
    StartServer(BaseOptions());
}

void ServerFixture::TearDown() {
    StopServer();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    // Covers the schemas ResetStore left behind as well as the current one; CASCADE takes their
    // tables along.
    if (admin_)
        for (const auto& schema : schemas_)
            admin_->Exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    admin_.reset();
}

// A snapshot of the fixture's fields: a later change to database_ or dataDir_ needs a new call.
ServerOptions ServerFixture::BaseOptions() const {
    ServerOptions options;
    // Port 0 lets the system pick a free port, so tests running in parallel do not collide;
    // StartServer asks for the real one.
    options.listen = "127.0.0.1:0";
    options.dataDir = dataDir_;
    options.puzzlesDir = fixtures_ / "puzzles";
    options.storeCatalog = fixtures_ / "store.json";
    options.accessLog = false;
    options.devServices = true;
    options.database = database_;
    // The lambda holds its own share of the clock instead of `this`. A test moves time by storing
    // into clock_, and the running server sees it at its next read.
    auto clock = clock_;
    options.clock = [clock] { return clock->load(); };
    return options;
}

// Stop a running server first: the new one is constructed before the old one is released. The
// ASSERT leaves only this function, so after a failed start the caller goes on and port_ keeps its
// old value.
void ServerFixture::StartServer(ServerOptions options) {
    server_ = std::make_unique<EmbeddedServer>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    port_ = server_->Port();
}

// May be called twice; the second call finds server_ null and does nothing.
void ServerFixture::StopServer() {
    if (server_) server_->Stop();
    server_.reset();
}

// The port is fixed when the client is made, so take a new client after a restart.
httplib::Client ServerFixture::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(40, 0);
    return client;
}

// Failures are recorded but do not stop the test: no answer gives an empty object, a body that is
// not JSON a discarded value.
Json ServerFixture::Raw(const Params& params) {
    auto client = Client();
    const std::string path =
        params.empty() ? std::string(kEndpoint) : std::string(kEndpoint) + "?" + Query(params);
    auto res = client.Get(path.c_str());
    if (!res) {
        ADD_FAILURE() << "no answer for " << path;
        return Json::object();
    }
    EXPECT_EQ(res->status, 200) << path;
    // The last argument turns exceptions off, so a broken body becomes a discarded value that the
    // next check reports.
    auto body = Json::parse(res->body, nullptr, false);
    EXPECT_FALSE(body.is_discarded()) << res->body;
    if (!body.is_discarded()) {
        EXPECT_TRUE(body.contains("responseCode")) << res->body;
        // On this non-const value, operator[] adds a null for a missing key, so the check fails
        // cleanly.
        EXPECT_TRUE(body["responseMsg"].is_object()) << res->body;
    }
    return body;
}

// With {type=1} and "user.login" the query is applicationKey=00000&type=1&methodName=user.login.
Json ServerFixture::Call(const std::string& method, Params params) {
    params.insert(params.begin(), {"applicationKey", "00000"});
    params.emplace_back("methodName", method);
    return Raw(params);
}

// Call then puts applicationKey in front, so the order is applicationKey, user_id, access_token,
// the given pairs, methodName.
Json ServerFixture::As(const Player& who, const std::string& method, Params params) {
    params.insert(params.begin(),
                  {{"user_id", std::to_string(who.id)}, {"access_token", who.token}});
    return Call(method, std::move(params));
}

Player ServerFixture::Guest(const std::string& device) {
    const Json r = Call("user.login", {{"type", "1"}, {"device_token", device}});
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    // value() takes its result type from the default, so a plain 0 would read the id as an int.
    return Player{r["responseMsg"].value("user_id", std::int64_t{0}),
                  r["responseMsg"].value("access_token", std::string())};
}

// The name is encoded here because this path is put together by hand, not by Query. Gives "" when
// there is no answer; `socialId` may be null.
std::string ServerFixture::SocialToken(const std::string& name, std::string* socialId) {
    auto client = Client();
    auto res = client.Get(("/social/signin?name=" + Encode(name)).c_str());
    EXPECT_TRUE(res && res->status == 200);
    if (!res) return {};
    const Json body = Json::parse(res->body);
    if (socialId) *socialId = body["id"];
    return body["access_token"];
}

Player ServerFixture::Social(const std::string& name, std::string* socialId) {
    const std::string token = SocialToken(name, socialId);
    const Json r =
        Call("user.login", {{"type", "2"}, {"name", name}, {"facebook_access_token", token}});
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    return Player{r["responseMsg"].value("user_id", std::int64_t{0}),
                  r["responseMsg"].value("access_token", std::string())};
}

// The balance as a client sees it, against DbCoins, which reads the stored one. The fallback -1
// tells a missing field from an empty purse.
std::int64_t ServerFixture::Coins(const Player& who) {
    const Json r = As(who, "user.getDetail");
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    return r["responseMsg"].value("totalCoin", std::int64_t{-1});
}

// SQLite keeps the number in the database file itself; PostgreSQL has no such slot, so the highest
// row of a table stands for it.
std::int64_t ServerFixture::StoredSchemaVersion() {
    return OnPostgres() ? DbScalar("SELECT MAX(version) FROM schema_version")
                        : DbScalar("PRAGMA user_version");
}

// First column of the first row, NULL read as 0. An error or an empty result fails the test and
// gives -1, so a query that broke cannot pass for a count of 0.
std::int64_t ServerFixture::DbScalar(const std::string& sql) {
    if (admin_) {
        try {
            auto st = admin_->Prepare(sql);
            if (st.Step()) return st.IsNull(0) ? 0 : st.Int(0);
            ADD_FAILURE() << "no row for " << sql;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << " in " << sql;
        }
        return -1;
    }
    sqlite3* db = nullptr;
    const auto file = dataDir_ / "server" / "quorvelle.sqlite";
    // Read-only, so a check neither creates a missing file nor changes the store under test.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The running server may hold a lock; this waits up to 5 seconds for it instead of failing at
    // once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    // Before the close, which SQLite refuses while a statement is open. A null statement, left by
    // a failed prepare, is fine here.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

std::int64_t ServerFixture::DbCoins(std::int64_t userId) {
    return DbScalar("SELECT coins FROM users WHERE id = " + std::to_string(userId));
}

// SUM over no rows is NULL; COALESCE makes a player without entries 0.
std::int64_t ServerFixture::LedgerSum(std::int64_t userId) {
    return DbScalar("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE user_id = " +
                    std::to_string(userId));
}

std::int64_t ServerFixture::LedgerCount(std::int64_t userId, const std::string& kind) {
    return DbScalar("SELECT COUNT(*) FROM ledger WHERE user_id = " + std::to_string(userId) +
                    " AND kind = '" + kind + "'");
}

// Neither list may be empty, since both sizes are divisors. Fixed seeds repeat each thread's
// choices from run to run, though not how the threads interleave. All threads draw from the same
// players, so one player's coins move on several connections at once.
void ServerFixture::MoveCoinsAtRandom(const std::vector<int>& ports,
                                      const std::vector<Player>& players, int threads,
                                      int stepsPerThread) {
    std::atomic<int> failures{0};
    std::atomic<int> serverErrors{0};
    auto worker = [&](int seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        // Seeds run from 1000 up, so with two ports the threads alternate: 1000 takes the first,
        // 1001 the second.
        httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(seed) % ports.size()]);
        client.set_keep_alive(true);
        auto call = [&](const Player& who, const std::string& method, Params params) -> Json {
            // Builds the same order as As and Call, which cannot be used here because they always
            // go to port_.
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
            // Only code 11 counts against the server; a move refused with another code is an
            // accepted outcome.
            if (body.value("responseCode", 0) == 11) ++serverErrors;
            return body;
        };
        for (int step = 0; step < stepsPerThread; ++step) {
            const Player& me = players[random() % players.size()];
            // May be the same player as `me`, so challenges to oneself are in the mix.
            const Player& other = players[random() % players.size()];
            // Values 4 and 5 both fall to the default, so two of six steps on average work through
            // an inbox.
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
                          {"challenge_time", "2"},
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
                        // The report below follows whichever answer was drawn, and another thread
                        // may have answered first. The ledger has to balance in those cases too.
                        call(me, "challenge.respond",
                             {{"challenge_id", id}, {"type", std::to_string(answer)}});
                        // The clock stands still here: a win or draw may claim at most the
                        // server's grace of play, so the challenger's time is 2 s.
                        const int left = static_cast<int>(random() % 6) - 3;
                        call(me, "challenge.update",
                             {{"challenge_id", id}, {"game_time", std::to_string(left)}});
                    }
                }
            }
        }
    };
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back(worker, 1000 + t);
    // The workers use this function's locals by reference, so all must end before the counts are
    // read and the function returns.
    for (auto& t : running)
        t.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(serverErrors.load(), 0);
}

// Call it when no request is running: the reads are separate queries, and a move between two of
// them would look like a mismatch.
void ServerFixture::ExpectLedgersBalance(const std::vector<Player>& players) {
    for (const auto& p : players) {
        const std::int64_t coins = DbCoins(p.id);
        EXPECT_GE(coins, 0);
        EXPECT_EQ(coins, LedgerSum(p.id)) << "player " << p.id;
        EXPECT_EQ(Coins(p), coins);
    }
    // Finds a balance that dipped below zero and recovered, which the current coins no longer
    // show.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM ledger WHERE balance_after < 0"), 0);
    // Each player's ledger replays to its balance: balance_after of each row is the running sum.
    EXPECT_EQ(
        DbScalar("SELECT COUNT(*) FROM ledger l WHERE balance_after <> "
                 "(SELECT SUM(amount) FROM ledger m WHERE m.user_id = l.user_id AND m.id <= l.id)"),
        0);
    // Coins only enter through rewards: a settled or refused challenge nets to zero.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM (SELECT challenge_id, SUM(amount) s FROM ledger "
                       "WHERE challenge_id IS NOT NULL GROUP BY challenge_id) x "
                       "JOIN challenges c ON c.id = x.challenge_id "
                       "WHERE c.status IN (2, 3, 4, 5) AND s <> 0"),
              0);
}

// Stops at the first level the server refuses, but the ASSERT ends only this function, not the
// calling test.
void ServerFixture::CompleteLevels(const Player& who, int topic, int n) {
    for (int level = 1; level <= n; ++level) {
        const Json r = As(who, "coin.save",
                          {{"topic_id", std::to_string(topic)},
                           {"level_id", std::to_string(level)},
                           {"mode_id", "0"},
                           {"coin", "250"}});
        ASSERT_EQ(r["responseCode"], 1) << r.dump();
    }
}

}  // namespace quorvelle::server::test
