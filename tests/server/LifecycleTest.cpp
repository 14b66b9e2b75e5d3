// Start, stop and restart of the embedded server, its start-up checks, and the stand-alone
// quorvelle-server started as other programs start it (flags, environment, SIGTERM).
#include "ServerFixture.h"

#include "server/Schema.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace quorvelle::server::test {
namespace {

// Starts, stops and restarts servers on the fixture's data folder and checks what each start
// accepts, refuses or leaves on disk. The in-process tests build EmbeddedServer objects from
// BaseOptions, usually after stopping the fixture's own server, and change single settings. The
// last two tests run the real executable as a child process and judge it by its replies, exit
// status and log. State passes from one server to the next through the data folder or the
// database, so the order of stop, file change and start matters.
class LifecycleTest : public ServerFixture {};

TEST_F(LifecycleTest, DataSurvivesARestart) {
    const Player p = Guest("keep");
    ASSERT_EQ(As(p, "dailyReward.get")["responseCode"], 1);
    StopServer();
    StartServer(BaseOptions());
    // The balance is the 1000 starting coins plus the reward of 250 claimed before the restart.
    EXPECT_EQ(Coins(p), 1250);
    // The claim itself must survive as well as the coins: a server that forgot it would answer 1
    // and pay a second time.
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 230);
    EXPECT_EQ(StoredSchemaVersion(), SchemaVersion());
}

TEST_F(LifecycleTest, StartRefusesUnsafeOrBrokenSettings) {
    StopServer();
    struct Case {
        const char* what;
        ServerOptions options;
    };
    std::vector<Case> cases;
    // Every case begins with fresh working options, so the change made by its lambda is the one
    // reason for the refusal.
    auto add = [&](const char* what, auto change) {
        ServerOptions o = BaseOptions();
        change(o);
        cases.push_back({what, o});
    };
    add("development key on every address", [](ServerOptions& o) { o.listen = "0.0.0.0:0"; });
    add("no port", [](ServerOptions& o) { o.listen = "127.0.0.1"; });
    add("bad port", [](ServerOptions& o) { o.listen = "127.0.0.1:99999"; });
    add("certificate without key", [](ServerOptions& o) { o.tlsCert = "/nonexistent.pem"; });
    // Both paths are set, so the pair is complete and the refusal must come from the file that
    // does not exist.
    add("missing certificate", [](ServerOptions& o) { o.tlsCert = o.tlsKey = "/nonexistent.pem"; });
    // The application key is replaced too; with the development key this case would be refused for
    // the same reason as the first one.
    add("development clock on every address", [](ServerOptions& o) {
        o.listen = "0.0.0.0:0";
        o.appKey = "31415";
        o.devClockFile = "/tmp/clock";
    });
    add("ads folder without manifest",
        [this](ServerOptions& o) { o.adsDir = fixtures_ / "puzzles"; });
    for (auto& c : cases) {
        EmbeddedServer server(c.options);
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Any address with a deployment key is fine.
    ServerOptions o = BaseOptions();
    o.listen = "0.0.0.0:0";
    o.appKey = "31415";
    EmbeddedServer server(o);
    std::string error;
    EXPECT_TRUE(server.Start(&error)) << error;
    // The wildcard address is no address to connect to, so the base URL names loopback, with the
    // port the system chose for port 0.
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
    server.Stop();
    server.Stop();  // stopping twice is harmless
}

// A test of several processes moves the server's time through a file: here a day passes and an
// unanswered invitation is refunded; a file that says nothing useful moves nothing.
TEST_F(LifecycleTest, TheDevelopmentClockFollowsItsFile) {
    StopServer();
    ServerOptions o = BaseOptions();
    // The clock supplied by the options is cleared so that the time comes from the file. The file
    // need not exist yet when the server starts.
    o.clock = nullptr;
    o.devClockFile = dataDir_ / "clock";
    StartServer(o);
    const Player alice = Guest("alice"), bob = Guest("bob");
    const Json sent = As(alice, "challenge.send",
                         {{"friend_user_id", std::to_string(bob.id)},
                          {"coin", "500"},
                          {"challenge_time", "60"},
                          {"topic_id", "5"},
                          {"puzzle_id", "0"},
                          {"type", "1"}});
    ASSERT_EQ(sent["responseCode"], 1) << sent.dump();
    for (const char* text : {"", "soon", "-12x"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next request reads the time. The balance stays at 500, the 1000 starting coins less
        // the stake, as long as no refund is made.
        std::ofstream(o.devClockFile) << text;
        EXPECT_EQ(Coins(alice), 500) << text;
    }
    // The sum is worked out before the output, so the file holds 86405: one day and five seconds.
    // The newline after the number is accepted, unlike the x in the loop above. Asking for the
    // balance is enough to bring the refund of 500.
    std::ofstream(o.devClockFile) << 24 * 3600 + 5 << "\n";
    EXPECT_EQ(Coins(alice), 1000);
}

TEST_F(LifecycleTest, ADamagedDatabaseIsADistinctFailureAndIsLeftAsItIs) {
    if (OnPostgres()) GTEST_SKIP() << "the database file is SQLite's";
    const Player p = Guest("damaged");
    StopServer();
    const std::filesystem::path file = dataDir_ / "server" / "quorvelle.sqlite";
    // The path is known without starting the server.
    EXPECT_EQ(EmbeddedServer(BaseOptions()).DatabaseFile(), file);
    const std::string junk = "no database at all, damaged on purpose";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << junk;
    {
        EmbeddedServer server(BaseOptions());
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_EQ(server.failure(), EmbeddedServer::Failure::DamagedDatabase);
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_EQ(server.Port(), 0);
    }
    std::ifstream in(file, std::ios::binary);
    // The content must match byte for byte, so a failed start may neither repair nor replace the
    // file.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), junk);
    // Other failures are not damage, and a start that serves clears the failure.
    ServerOptions badListen = BaseOptions();
    badListen.listen = "127.0.0.1";
    EmbeddedServer refused(badListen);
    // The junk file is still in place here, yet the failure is Other: the bad address is what gets
    // reported. A null error pointer is allowed.
    EXPECT_FALSE(refused.Start(nullptr));
    EXPECT_EQ(refused.failure(), EmbeddedServer::Failure::Other);
    // With the damaged file gone, the next start creates a new database instead of failing.
    std::filesystem::remove(file);
    EmbeddedServer fresh(BaseOptions());
    std::string error;
    EXPECT_TRUE(fresh.Start(&error)) << error;
    EXPECT_EQ(fresh.failure(), EmbeddedServer::Failure::None);
}

TEST_F(LifecycleTest, ADatabaseFileRemovedWhileRunningCanBeKeptFromTheLiveDatabase) {
    if (OnPostgres()) GTEST_SKIP() << "the database file is SQLite's";
    const Player p = Guest("kept");
    std::string error;
    EXPECT_FALSE(server_->KeepDatabaseFile(&error)) << "the file is the one in use";
    const std::filesystem::path file = server_->DatabaseFile();
    // The whole folder goes, not just the database file, so keeping the database has to create the
    // folder again. The running server still has its data and can write it out.
    std::filesystem::remove_all(file.parent_path());
    EXPECT_TRUE(server_->KeepDatabaseFile(&error)) << error;
    EXPECT_TRUE(std::filesystem::exists(file));
    // Changes made after the copy reach the file with the next keep, which replaces the copy.
    ASSERT_EQ(As(p, "dailyReward.get")["responseCode"], 1);
    EXPECT_TRUE(server_->KeepDatabaseFile(&error)) << error;
    // Someone else's file there is left alone.
    std::filesystem::remove(file);
    std::ofstream(file) << "not ours";
    // A file that the server did not put there makes the call fail; once it is removed, the next
    // call succeeds.
    EXPECT_FALSE(server_->KeepDatabaseFile(&error));
    std::filesystem::remove(file);
    EXPECT_TRUE(server_->KeepDatabaseFile(&error)) << error;
    StopServer();
    StartServer(BaseOptions());
    // The restarted server reads the kept file. A balance of 1000 would mean that it held just the
    // first copy, made before the reward of 250.
    EXPECT_EQ(Coins(p), 1250);
}

TEST_F(LifecycleTest, BaseUrlAndEndpoint) {
    EXPECT_EQ(server_->BaseUrl(), "http://127.0.0.1:" + std::to_string(port_));
    std::string error;
    // A second start on a running server is refused.
    EXPECT_FALSE(server_->Start(&error));  // already running
}

TEST_F(LifecycleTest, StandAloneServerTakesFlagsAndEnvironmentAndStopsOnSigterm) {
    const auto log = dataDir_ / "server.log";
    const auto data = dataDir_ / "standalone";
    std::vector<std::string> env = {"QUORVELLE_APP_KEY=27182", "QUORVELLE_START_COINS=77",
                                    "QUORVELLE_VERSION_IOS=9.9"};
    // With a PostgreSQL run the child must use the same test database; otherwise it makes its
    // SQLite file in its own data folder.
    if (!database_.empty()) env.push_back("QUORVELLE_DATABASE=" + database_);
    Child child = SpawnServer({"--listen", "127.0.0.1:0", "--data-dir", data.string(), "--puzzles",
                               (fixtures_ / "puzzles").string()},
                              env, log);
    ASSERT_GT(child.pid, 0) << child.log;
    ASSERT_GT(child.port, 0) << child.log;
    httplib::Client client("127.0.0.1", child.port);
    auto login = client.Get((std::string(kEndpoint) +
                             "?applicationKey=27182&type=1&device_token=d&methodName=user.login")
                                .c_str());
    ASSERT_TRUE(login);
    const Json r = Json::parse(login->body);
    ASSERT_EQ(r["responseCode"], 1);
    const std::string token = r["responseMsg"]["access_token"];
    auto detail = client.Get((std::string(kEndpoint) + "?applicationKey=27182&user_id=" +
                              std::to_string(r["responseMsg"]["user_id"].get<int>()) +
                              "&access_token=" + token + "&methodName=user.getDetail")
                                 .c_str());
    // The balance of 77 shows that the starting coins from the environment reached the new
    // account.
    EXPECT_EQ(Json::parse(detail->body)["responseMsg"]["totalCoin"], 77);
    auto config = client.Get(
        (std::string(kEndpoint) + "?applicationKey=27182&methodName=config.get").c_str());
    EXPECT_EQ(Json::parse(config->body)["responseMsg"]["versions"]["config_value_IOS"], "9.9");

    // Clients that never finish a request, and idle ones, do not hold the stop up.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(child.port));
        // Odd connections send headers without the closing blank line, even ones send nothing: 25
        // of each. The vector keeps them all open while the server stops.
        if (i % 2) slow.back()->Send("GET /health HTTP/1.1\r\nX-Slow: 1\r\n");
    }
    const auto stopping = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
    // A process killed by the signal itself would not count as exited, so this proves that the
    // server handled SIGTERM and ended with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("data folder " + data.string()), std::string::npos) << text;
    EXPECT_NE(text.find("quorvelle-server stopped"), std::string::npos) << text;
    // Credentials never reach the log.
    EXPECT_EQ(text.find(token), std::string::npos) << text;
    EXPECT_EQ(text.find("27182"), std::string::npos) << text;
    // The masked form must be present, which shows that requests were logged and that the token is
    // absent because it was replaced.
    EXPECT_NE(text.find("access_token=***"), std::string::npos) << text;
    // The store key was made into the data folder; only its file name is logged.
    const auto keyFile = data / "server" / "store-key.pem";
    EXPECT_NE(text.find("store key generated in " + keyFile.string()), std::string::npos) << text;
    std::ifstream keyIn(keyFile);
    std::string keyLine;
    while (std::getline(keyIn, keyLine)) {
        // The BEGIN and END lines are skipped because they are not secret; every other line of the
        // key is searched for in the log.
        if (keyLine.find("-----") != std::string::npos) continue;
        EXPECT_EQ(text.find(keyLine), std::string::npos) << "the key reached the log";
    }
    EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos) << text;
    // The database was closed cleanly: no write-ahead log is left behind.
    if (database_.empty()) {
        // SQLite removes this file when the last connection closes properly. The check has no
        // meaning for PostgreSQL.
        EXPECT_FALSE(std::filesystem::exists(data / "server" / "quorvelle.sqlite-wal"));
    }
}

TEST_F(LifecycleTest, StandAloneServerRefusesTheDevelopmentKeyOffLoopbackAndBadFlags) {
    const auto log = dataDir_ / "refused.log";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--listen", "0.0.0.0:0", "--data-dir", dataDir_.string()},
          std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--start-coins", "many"}}) {
        Child child = SpawnServer(args, {}, log);
        // A positive pid means that the server came up despite its arguments. It is killed and
        // reaped so that it does not outlive the test, and the failure is not fatal, so the
        // remaining argument lists still run.
        if (child.pid > 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
            ADD_FAILURE() << "started with " << args[0];
        }
    }
    Child help = SpawnServer({"--help"}, {}, log);
    // Help ends by itself, so no signal is sent; waiting just collects the finished process.
    if (help.pid > 0) waitpid(help.pid, nullptr, 0);
}

}  // namespace
}  // namespace quorvelle::server::test
