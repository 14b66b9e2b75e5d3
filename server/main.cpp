// quorvelle-server: the reference backend for a deployment. Runs until SIGTERM or SIGINT, then
// drains (no new connections, requests in flight finish, at most a couple of seconds) and
// closes the database cleanly.
#include "server/EmbeddedServer.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(quorvelle::server::UsageText().c_str(), stdout);
            return 0;
        }
    std::string error;
    auto options = quorvelle::server::ParseOptions(argc, argv, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "quorvelle-server: %s\n", error.c_str());
        return 2;
    }

    // Every connection is a file descriptor: allow as many as the system lets this user have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Block the stop signals in every thread; this one waits for them below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    quorvelle::server::EmbeddedServer server(std::move(options));
    if (!server.Start(&error)) {
        std::fprintf(stderr, "quorvelle-server: %s\n", error.c_str());
        return 1;
    }
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
