// Helpers for run-server-bench.sh:
//   server_bench_clients players PORT COUNT OUT   signs in COUNT guests, writes "id token" lines
//   server_bench_clients slow PORT COUNT SECONDS       holds COUNT slow connections for SECONDS:
//       each sends a header line now and then and never finishes its request (reconnecting when
//       the server closes it), as a slow or hostile client would
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Signs in one guest after another over a single keep-alive connection. The first failed login
// ends the run with 1, and the lines already written stay in the file.
int Players(int port, int count, const char* file) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    std::ofstream out(file);
    for (int i = 0; i < count; ++i) {
        // The token carries the index, so a COUNT of 3 signs in bench-0, bench-1 and bench-2, and
        // a later run sends the same tokens again.
        const std::string path =
            "/QUORVELLE/API/V2/rest.php?applicationKey=00000&type=1&device_token=bench-" +
            std::to_string(i) + "&methodName=user.login";
        auto res = client.Get(path.c_str());
        // With exceptions off, a malformed body comes back as discarded instead of throwing. A
        // failed request leaves a null value, on which value() would throw, so the test below
        // checks res first.
        const auto body = res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
        if (!res || body.is_discarded() || body.value("responseCode", 0) != 1) {
            std::fprintf(stderr, "server_bench_clients: login %d failed\n", i);
            return 1;
        }
        out << body["responseMsg"]["user_id"].get<long long>() << ' '
            << body["responseMsg"]["access_token"].get<std::string>() << '\n';
    }
    // A file that could not be opened shows up only here, after all the logins, because the stream
    // stays failed.
    return out ? 0 : 1;
}

// Returns a socket with its request already begun, which the caller must close, or -1.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // There is no blank line after the headers, so the server keeps waiting for more. The - 1
        // leaves out the terminating zero.
        static const char kStart[] = "GET /health HTTP/1.1\r\nHost: bench\r\n";
        ::send(fd, kStart, sizeof kStart - 1, MSG_NOSIGNAL);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

int Slow(int port, int count, int seconds) {
    // -1 marks a slot without a connection; each round tries those again.
    std::vector<int> fds(static_cast<std::size_t>(count), -1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (int& fd : fds) {
            if (fd < 0) fd = Connect(port);
            static const char kLine[] = "X-Slow: 1\r\n";
            // MSG_DONTWAIT keeps one full socket from stalling the others, and MSG_NOSIGNAL keeps
            // a closed one from killing the process with SIGPIPE. Any failed send gives up the
            // connection until the next round.
            if (fd >= 0 && ::send(fd, kLine, sizeof kLine - 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                ::close(fd);
                fd = -1;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    rlimit files{};
    // Each slow connection holds a descriptor, so the soft limit is raised to the hard one.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "players" && argc == 5)
        return Players(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "slow" && argc == 5)
        return Slow(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr,
                 "usage: server_bench_clients players PORT COUNT OUT\n"
                 "       server_bench_clients slow PORT COUNT SECONDS\n");
    return 2;
}
