// The desktop game at rest, one table for its four main screens (login, home, library, board):
//   - the CPU it uses over 10 s of a still screen, as a player reading a clue: the real game in a
//     window under Xvfb, measured from /proc (target: under 5 % of one core);
//   - its resident memory (and of that, its own anonymous memory) and its threads there;
//   - the time of a whole frame of that screen on our rasteriser, offscreen, at 540 x 960 and
//     1080 x 1920 (targets: 1 ms and 2 ms); the best of 20 runs of 50 frames.
// QUORVELLE_REST_SECONDS changes the 10 s. Without xvfb-run the window columns say so.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "session/PreferenceKeys.h"
#include "tests/desktop/GameDriver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEnglishEasy = 5;

struct Screen {
    const char* name;
    std::vector<std::string> script;                 // autoplay lines that reach it
    std::function<bool(qvtest::GameDriver&)> reach;  // the same, in the headless game
};

// Runs frames of the headless game until `name` is active (at most `seconds` of game time).
bool RunUntilActive(qvtest::GameDriver& game, const std::string& name, double seconds = 15) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
        const qv::Node* n = game.engine().sceneRoot().FindPath(name);
        if (!n) n = game.engine().persistentRoot().FindPath(name);
        if (n && n->activeInHierarchy()) return true;
        game.Frames(1);
        if (game.app().http().InFlight() > 0) game.Idle();
    }
    return false;
}

bool Press(qvtest::GameDriver& game, const std::string& name) {
    qv::Node* n = game.engine().sceneRoot().FindPath(name);
    if (!n) n = game.engine().persistentRoot().FindPath(name);
    if (!n || !n->Press()) return false;
    game.Idle();
    game.Frames(60);
    game.Idle();
    return true;
}

std::vector<Screen> Screens() {
    const int board = qvtest::GameDriver::LevelOfSize(kEnglishEasy, 10);
    // The start-up loader covers the login screen for its first 2 s.
    const std::vector<std::string> login = {"wait-for LoginPanel/OnClick:1", "wait 2.5"};
    std::vector<std::string> home = login;
    home.insert(home.end(), {"click LoginPanel/OnClick:1", "wait-for OnOkayBtnClick",
                             "click OnOkayBtnClick", "wait-for HomePanel/OnClick:0"});
    // A player who has seen the tutorial, which a new one meets on the way to the library.
    std::vector<std::string> library = home;
    library.insert(library.end(),
                   {"set-pref TutorialPlayer string done", "click HomePanel/OnClick:0",
                    "wait-for OnLoadMagazineContent:5"});
    const std::vector<std::string> puzzle = {
        "wait-for LoginPanel/OnClick:1", "wait 2.5",
        "open-level " + std::to_string(kEnglishEasy) + " " + std::to_string(board),
        "wait-for slot:9"};

    auto reachLogin = [](qvtest::GameDriver& g) {
        return RunUntilActive(g, "LoginPanel/OnClick:1");
    };
    auto reachHome = [reachLogin](qvtest::GameDriver& g) {
        return reachLogin(g) && Press(g, "LoginPanel/OnClick:1") &&
               RunUntilActive(g, "OnOkayBtnClick") && Press(g, "OnOkayBtnClick") &&
               RunUntilActive(g, "HomePanel/OnClick:0");
    };
    auto reachLibrary = [reachHome](qvtest::GameDriver& g) {
        if (!reachHome(g)) return false;
        g.engine().preferences().SetString(PrefKeys::TutorialPlayer.name, "done");
        return Press(g, "HomePanel/OnClick:0") && RunUntilActive(g, "OnLoadMagazineContent:5");
    };
    auto reachBoard = [reachLogin, board](qvtest::GameDriver& g) {
        return reachLogin(g) && g.OpenLevel(kEnglishEasy, board);
    };
    return {{"login", login, reachLogin},
            {"home", home, reachHome},
            {"library", library, reachLibrary},
            {"board (10 x 10)", puzzle, reachBoard}};
}

// --- the real window under Xvfb

struct Rest {
    bool measured = false;
    std::string why;  // when not measured
    double cpuPercent = 0;
    double residentMiB = 0;
    double anonymousMiB = 0;
    int threads = 0;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// The process whose command line names `marker` (the run's own data folder).
pid_t FindGame(const std::string& marker) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::string cmdline = ReadFile(entry.path() / "cmdline");
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(QUORVELLE_GAME_PATH) == 0 && cmdline.find(marker) != std::string::npos)
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

long CpuTicks(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; fields >> field; ++i) {  // field 3 is the state; 14 and 15 the CPU times
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

double StatusKiB(pid_t pid, const std::string& key) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

Rest MeasureAtRest(const Screen& screen, double seconds) {
    Rest rest;
    if (!OnPath("xvfb-run")) {
        rest.why = "no xvfb-run";
        return rest;
    }
    char pattern[] = "/tmp/quorvelle-rest-XXXXXX";
    if (!mkdtemp(pattern)) {
        rest.why = "no temporary folder";
        return rest;
    }
    const fs::path work = pattern;
    {
        std::ofstream script(work / "script");
        for (const std::string& line : screen.script)
            script << line << "\n";
        script << "wait 1\n";  // the last line: once it starts, the script is nearly done
    }
    const std::string data = (work / "data").string();
    const std::string log = (work / "log").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("QUORVELLE_AUTOPLAY=" + (work / "script").string());
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {
        "xvfb-run", "-a", "-s", "-screen 0 720x1280x24", QUORVELLE_GAME_PATH, "--data-dir", data};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t runner = -1;
    const int spawned =
        posix_spawnp(&runner, "xvfb-run", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        rest.why = "cannot start xvfb-run";
        fs::remove_all(work);
        return rest;
    }
    // Until the script's last line has started and is over, and the screen has settled.
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    pid_t game = -1;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (ReadFile(log).find("autoplay: wait 1\n") != std::string::npos) {
            game = FindGame(data);
            break;
        }
    }
    if (game > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const long before = CpuTicks(game);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const long after = CpuTicks(game);
        rest.cpuPercent = 100.0 * static_cast<double>(after - before) /
                          (static_cast<double>(sysconf(_SC_CLK_TCK)) * seconds);
        rest.residentMiB = StatusKiB(game, "VmRSS") / 1024;
        rest.anonymousMiB = StatusKiB(game, "RssAnon") / 1024;
        rest.threads = static_cast<int>(
            std::distance(fs::directory_iterator("/proc/" + std::to_string(game) + "/task"),
                          fs::directory_iterator{}));
        rest.measured = before >= 0 && after >= before;
        kill(game, SIGTERM);  // SDL turns it into the window's quit
    } else {
        rest.why = "the game did not reach the screen (see its log)";
        std::cerr << ReadFile(log);
    }
    int status = 0;
    waitpid(runner, &status, 0);
    fs::remove_all(work);
    return rest;
}

// --- a whole frame on our rasteriser

// Milliseconds per whole frame of the screen at `width` x 16/9 `width`; negative on failure.
double WholeFrameMs(const Screen& screen, int width) {
    qvtest::GameDriver game("Theme1", width, width * 16 / 9);
    if (!game.ok() || !screen.reach(game)) return -1;
    qv::sdl::SdlRenderer& renderer = game.offscreen().renderer();
    game.Render();
    game.Render();
    // The best of many short runs: on a busy machine some of them run undisturbed.
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        constexpr int kFrames = 50;
        const auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            renderer.RedrawAll();
            game.Render();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
        best = std::min(best, ms);
    }
    return best;
}

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

int main() {
    const char* seconds = std::getenv("QUORVELLE_REST_SECONDS");
    const double restSeconds = seconds && std::atof(seconds) > 0 ? std::atof(seconds) : 10;
    std::cout << "The desktop game at rest (CPU over " << restSeconds
              << " s of a still screen in a window under Xvfb; a whole frame on the "
                 "rasteriser)\n\n"
              << "| screen | CPU, % of one core | resident MiB (own) | threads | frame 540 x 960 "
                 "| frame 1080 x 1920 |\n"
              << "|---|---|---|---|---|---|\n";
    int status = 0;
    for (const Screen& screen : Screens()) {
        const Rest rest = MeasureAtRest(screen, restSeconds);
        const double small = WholeFrameMs(screen, 540);
        const double large = WholeFrameMs(screen, 1080);
        if (small < 0 || large < 0) status = 1;
        std::cout << "| " << screen.name << " | "
                  << (rest.measured ? Fixed(rest.cpuPercent, 2) : rest.why) << " | "
                  << (rest.measured
                          ? Fixed(rest.residentMiB, 1) + " (" + Fixed(rest.anonymousMiB, 1) + ")"
                          : "-")
                  << " | " << (rest.measured ? std::to_string(rest.threads) : "-") << " | "
                  << (small < 0 ? "failed" : Fixed(small, 2) + " ms") << " | "
                  << (large < 0 ? "failed" : Fixed(large, 2) + " ms") << " |" << std::endl;
    }
    std::cout << "\nTargets: CPU under 5 %, resident memory under 100 MiB, a whole frame under "
                 "1 ms (540 x 960) and 2 ms (1080 x 1920).\n";
    return status;
}
