// Asking a child process which renderer SDL would draw the window with.
#include "platform/desktop/SdlGpuProbe.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Runs this program a second time as a child, reads two lines from its standard output and turns
// them into a GpuProbe. The GpuProbeChild constructor spawns the child with kProbeVariable added
// to its environment; there AnswerGpuProbeIfAsked prints the renderer and the GL name, while in
// the parent Wait collects and parses them. A pipe is their only link, so a child that crashes or
// hangs shows up as a bad status or a time-out and leaves `answered` false.
extern char** environ;

namespace qv::sdl {
namespace {

constexpr const char* kProbeVariable = "QUORVELLE_GPU_PROBE";

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name of the GL implementation behind the current context ("llvmpipe (LLVM 15.0.6, 256
// bits)", "Mesa Intel(R) UHD Graphics ..."), empty when there is none.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Reads what the child writes until it closes its end, for at most `seconds`.
bool ReadAll(int fd, double seconds, std::string* out) {
    // Fixed once, so that all the reads together share one time budget.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Whole milliseconds, truncated: with `seconds` 0 this returns false before the first
        // read, even if output is ready.
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // A time-out or a signal ends poll without data; the loop then measures the time left
        // again.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) return false;
        // Past the limit the output is still read but dropped, so the child cannot block on a full
        // pipe.
        if (out->size() < 4096) out->append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool IsSoftwareGl(const std::string& glName) {
    const std::string name = Lower(glName);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool GpuProbe::Hardware() const {
    return answered && !renderer.empty() && renderer != "software" && !IsSoftwareGl(gl);
}

bool AnswerGpuProbeIfAsked() {
    const char* asked = std::getenv(kProbeVariable);
    if (!asked || !*asked) return false;
    // A GL context says what SDL's GPU renderer would run on, without the renderer's shaders
    // (which a software GL compiles slowly).
    std::string renderer;
    std::string gl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window =
            SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context) {
            renderer = "opengl";
            gl = GlRendererName();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
    }
    SDL_Quit();
    // Both lines are printed even when empty, so a child without GL still answers, with an empty
    // renderer that Hardware() turns down.
    std::printf("%s\n%s\n", renderer.c_str(), gl.c_str());
    std::fflush(stdout);
    return true;
}

GpuProbeChild::GpuProbeChild() {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the new program; the dup2 copy on its standard
    // output lacks the flag and survives. If the pipe fails, pid_ stays -1 and Wait returns the
    // unanswered default.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    variables.push_back(std::string(kProbeVariable) + "=1");
    std::vector<char*> env;
    // The pointers are taken only once `variables` is complete, as a growing vector would move its
    // strings.
    for (std::string& v : variables)
        env.push_back(v.data());
    env.push_back(nullptr);
    char name[] = "quorvelle-gpu-probe";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, ReadAll would never see the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return;
    }
    pid_ = pid;
    output_ = out[0];
}

GpuProbeChild::~GpuProbeChild() {
    if (!waited_) Wait(0);
}

GpuProbe GpuProbeChild::Wait(double seconds) {
    if (waited_ || pid_ < 0) return answer_;
    waited_ = true;
    std::string text;
    const bool finished = ReadAll(output_, seconds, &text);
    close(output_);
    if (!finished) kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the child, killed or not, so that no zombie is left.
    waitpid(pid_, &status, 0);
    const size_t newline = text.find('\n');
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos)
        return answer_;
    answer_.answered = true;
    answer_.renderer = text.substr(0, newline);
    const size_t end = text.find('\n', newline + 1);
    // For "opengl\nllvmpipe\n", newline is 6 and end is 15, so 8 characters are taken; without a
    // second newline the rest of the text is.
    answer_.gl = text.substr(newline + 1, end == std::string::npos ? end : end - newline - 1);
    return answer_;
}

}  // namespace qv::sdl
