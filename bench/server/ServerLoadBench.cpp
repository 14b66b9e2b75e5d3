// Loopback load benchmark of the reference backend: requests per second and latency
// percentiles with 64 concurrent keep-alive connections for user.getDetail and coin.save,
// beside a static 64-byte answer served by the same HTTP layer (the ceiling).
// Target: user.getDetail at half the ceiling or better, p99 under 5 ms.
#include "LoadGenerator.h"

#include "server/EmbeddedServer.h"
#include "server/HttpFrontend.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <thread>

namespace {

using quorvelle::bench::LoadPlan;
using quorvelle::bench::LoadResult;
using quorvelle::bench::RunLoad;
namespace qs = quorvelle::server;

// Each benchmark function describes its traffic in a LoadPlan and hands it to Report, which runs
// it through RunLoad and files the figures under a name in Results. All three draw on one shared
// Fixture, which holds the backend with its logged-in players and the static server used for
// comparison. It is built on the first call of Shared, before a timed loop begins. After the runs,
// main prints the collected results as a table and turns errors into the exit code.
constexpr int kConnections = 64;
// Used both to write the puzzle files and to step through them in BM_CoinSave, so the levels
// requested stay within those that exist.
constexpr int kLevelsPerTopic = 1000;

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<qs::EmbeddedServer> server;
    std::vector<std::pair<int, std::string>> players;  // user id, token
    httplib::Server ceiling;
    std::thread ceilingThread;
    int ceilingPort = 0;

    Fixture() {
        std::random_device rd;
        // The random suffix gives each run its own directory, so coin.save does not meet
        // completions stored by an earlier run.
        dir = std::filesystem::temp_directory_path() / ("quorvelle-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "puzzles");
        // Eleven topics of many levels, so every coin.save of the run is a first completion.
        for (int t = 0; t < 11; ++t) {
            char name[32];
            // The two-digit prefix makes the names sort in number order: 00-topic.xml up to
            // 10-topic.xml.
            std::snprintf(name, sizeof name, "%02d-topic.xml", t);
            std::ofstream out(dir / "puzzles" / name);
            out << "<puzzles>";
            for (int l = 1; l <= kLevelsPerTopic; ++l)
                out << "<crossword_puzzle number=\"" << l << "\" difficulty=\"1\" tag=\"t" << t
                    << "-" << l << "\"/>";
            out << "</puzzles>";
        }
        qs::ServerOptions options;
        // Port 0 lets the system pick a free port, so the real one has to be read from Port()
        // after Start.
        options.listen = "127.0.0.1:0";
        options.dataDir = dir / "data";
        options.puzzlesDir = dir / "puzzles";
        options.accessLog = false;
        server = std::make_unique<qs::EmbeddedServer>(options);
        std::string error;
        if (!server->Start(&error)) {
            std::fprintf(stderr, "cannot start the server: %s\n", error.c_str());
            std::exit(1);
        }
        httplib::Client client("127.0.0.1", server->Port());
        // One login per connection, each with its own device token, so that players[c] belongs to
        // connection c.
        for (int c = 0; c < kConnections; ++c) {
            auto res = client.Get((std::string(qs::kApiPath) +
                                   "?applicationKey=00000&type=1&device_token=bench-" +
                                   std::to_string(c) + "&methodName=user.login")
                                      .c_str());
            const auto body = nlohmann::json::parse(res->body);
            players.emplace_back(body["responseMsg"]["user_id"].get<int>(),
                                 body["responseMsg"]["access_token"].get<std::string>());
        }

        // The same HTTP settings as the backend, so the comparison leaves mainly the cost of
        // handling the request itself.
        qs::ConfigureHttpLayer(ceiling);
        const std::string answer(64, 'x');
        ceiling.Get("/static", [answer](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "application/json");
        });
        // Binding happens on this thread, so the port is known before the listener starts.
        // listen_after_bind blocks until stop() is called and therefore needs its own thread.
        ceilingPort = ceiling.bind_to_any_port("127.0.0.1");
        ceilingThread = std::thread([this] { ceiling.listen_after_bind(); });
        while (!ceiling.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Stopping the static server makes its listener return, which lets the join finish; destroying
    // a thread that is still joinable would end the program. The directory goes last, once the
    // backend has stopped using it.
    ~Fixture() {
        ceiling.stop();
        ceilingThread.join();
        server->Stop();
        // With an error code, a file that cannot be removed does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Builds the part of the request target that all signed-in calls share; callers append their
    // own parameters and methodName. c must be below kConnections.
    std::string Auth(int c) const {
        const auto& [id, token] = players[static_cast<std::size_t>(c)];
        return std::string(qs::kApiPath) + "?applicationKey=00000&user_id=" + std::to_string(id) +
               "&access_token=" + token;
    }
};

// Later calls return the same fixture, and it is torn down at program exit, after main has printed
// the table.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The map sorts by name, so the table lists coin.save, then the static answer, then
// user.getDetail, whatever order they ran in.
std::map<std::string, LoadResult>& Results() {
    static std::map<std::string, LoadResult> results;
    return results;
}

// rfind from position 0 compares only the start of the body, which costs the client far less than
// parsing JSON for each answer. The comma in the prefix keeps a code such as 10 from passing as 1.
bool Success(const std::string& body) {
    return body.rfind("{\"responseCode\":1,", 0) == 0;
}

void Report(benchmark::State& state, const std::string& name, const LoadPlan& plan) {
    LoadResult r;
    for (auto _ : state)
        r = RunLoad(plan);
    state.counters["rps"] = r.requestsPerSecond;
    state.counters["p50_ms"] = r.p50Ms;
    state.counters["p99_ms"] = r.p99Ms;
    state.counters["errors"] = static_cast<double>(r.errors);
    Results()[name] = r;
}

void BM_Static64Bytes(benchmark::State& state) {
    LoadPlan plan;
    plan.port = Shared().ceilingPort;
    plan.connections = kConnections;
    plan.target = [](int, long long) { return std::string("/static"); };
    Report(state, "static 64 B (ceiling)", plan);
}

void BM_UserGetDetail(benchmark::State& state) {
    Fixture& f = Shared();
    // Built before the run, so that during it the client only copies a finished string per
    // request.
    std::vector<std::string> targets;
    for (int c = 0; c < kConnections; ++c)
        targets.push_back(f.Auth(c) + "&methodName=user.getDetail");
    LoadPlan plan;
    plan.port = f.server->Port();
    plan.connections = kConnections;
    plan.target = [targets](int c, long long) { return targets[static_cast<std::size_t>(c)]; };
    plan.check = Success;
    Report(state, "user.getDetail", plan);
}

void BM_CoinSave(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::string> auth;
    for (int c = 0; c < kConnections; ++c)
        auth.push_back(f.Auth(c));
    LoadPlan plan;
    plan.port = f.server->Port();
    plan.connections = kConnections;
    // Level after level, topic after topic: each request a first completion (one write
    // transaction with its ledger row) until a connection has done all 11000.
    plan.target = [auth](int c, long long n) {
        // The topic moves on every 1000 requests and wraps after eleven. n = 999 gives topic 1,
        // level 1000; n = 1000 gives topic 2, level 1; n = 11000 is back at topic 1, level 1.
        const long long topic = 1 + (n / kLevelsPerTopic) % 11;
        const long long level = 1 + n % kLevelsPerTopic;
        return auth[static_cast<std::size_t>(c)] + "&topic_id=" + std::to_string(topic) +
               "&level_id=" + std::to_string(level) + "&mode_id=0&coin=250&methodName=coin.save";
    };
    plan.check = Success;
    Report(state, "coin.save", plan);
}

}  // namespace

// RunLoad keeps its own warm-up and duration, so one iteration is a whole measurement. Real time
// is used because the load runs on other threads, whose work the CPU time of this one would not
// show.
BENCHMARK(BM_Static64Bytes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserGetDetail)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoinSave)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here, before the fixture is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& results = Results();
    std::printf("\n%-24s %12s %10s %10s %8s\n", "64 keep-alive clients", "requests/s", "p50 ms",
                "p99 ms", "errors");
    for (const auto& [name, r] : results)
        std::printf("%-24s %12.0f %10.3f %10.3f %8lld\n", name.c_str(), r.requestsPerSecond,
                    r.p50Ms, r.p99Ms, r.errors);
    const auto ceiling = results.find("static 64 B (ceiling)");
    const auto detail = results.find("user.getDetail");
    // A benchmark filter may leave out either run, and a ceiling of zero cannot be divided by. The
    // targets are only printed; missing them does not change the exit code.
    if (ceiling != results.end() && detail != results.end() &&
        ceiling->second.requestsPerSecond > 0)
        std::printf("user.getDetail / ceiling = %.2f (target >= 0.50), p99 %.3f ms (target < 5)\n",
                    detail->second.requestsPerSecond / ceiling->second.requestsPerSecond,
                    detail->second.p99Ms);
    // Refused or broken answers mean the figures above measured the wrong thing.
    for (const auto& [name, r] : results)
        if (r.errors > 0 || r.requests == 0) return 1;
    return 0;
}
