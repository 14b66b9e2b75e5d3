// Cold start of the headless game, as a player would see it: quorvelle-sim is started as a child
// process on a fresh data folder with the embedded server, and the wall time is taken from the
// start of the process until it reports the login screen (and, in the second benchmark, the home
// screen after a guest login). The process's shutdown is not timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runners told to quit; their shutdown (the embedded server closing) is waited for at the end,
// outside the timed runs.
std::vector<pid_t>& Quitting() {
    static std::vector<pid_t> pids;
    return pids;
}

// One run of the runner: a script written to its standard input, its standard output read back.
class SimProcess {
  public:
    SimProcess() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(QUORVELLE_SIM_PATH), nullptr};
        ok_ = posix_spawn(&pid_, QUORVELLE_SIM_PATH, &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toSim_ = fdopen(in[1], "w");
        fromSim_ = fdopen(out[0], "r");
    }
    ~SimProcess() {
        if (toSim_) {
            std::fputs("quit\n", toSim_);
            std::fclose(toSim_);
        }
        if (fromSim_) std::fclose(fromSim_);
        if (ok_) Quitting().push_back(pid_);
    }
    // Sends `script` and waits for the line the runner prints for its final `pref` command.
    bool Run(const std::string& script) {
        if (!ok_ || !toSim_ || !fromSim_) return false;
        std::fputs(script.c_str(), toSim_);
        std::fputs("pref bench.reached\n", toSim_);
        std::fflush(toSim_);
        char line[512];
        return std::fgets(line, sizeof line, fromSim_) != nullptr &&
               std::string(line).find("bench.reached") != std::string::npos;
    }

  private:
    pid_t pid_ = 0;
    bool ok_ = false;
    FILE* toSim_ = nullptr;
    FILE* fromSim_ = nullptr;
};

void ColdStart(benchmark::State& state, const char* script) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SimProcess sim;
        const bool reached = sim.Run(script);
        const auto end = std::chrono::steady_clock::now();
        if (!reached) {
            state.SkipWithError("the runner did not reach the screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The splash fades in (17 frames), Home loads (3 frames): the login screen is up.
void BM_ColdStartToLoginScreen(benchmark::State& state) {
    ColdStart(state,
              "wait 0.4\n"
              "expect-active LoginPanel\n");
}

// The start-up overlay has filled, the guest button is pressed and the login calls answered.
void BM_ColdStartToHomeAfterGuestLogin(benchmark::State& state) {
    ColdStart(state,
              "wait 2\n"
              "tap LoginPanel/OnClick:1\n"
              "idle\n"
              "wait 0.1\n"
              "idle\n"
              "expect-active HomePanel\n");
}

}  // namespace

// Target: the login screen within 150 ms of wall time.
BENCHMARK(BM_ColdStartToLoginScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_ColdStartToHomeAfterGuestLogin)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (pid_t pid : Quitting())
        waitpid(pid, nullptr, 0);
    return 0;
}
