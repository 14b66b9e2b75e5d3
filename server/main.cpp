// quorvelle-server: the reference backend for a deployment. Runs until SIGTERM or SIGINT, then
// stops gracefully (in-flight requests finish, the database closes cleanly).
#include "server/EmbeddedServer.h"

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
