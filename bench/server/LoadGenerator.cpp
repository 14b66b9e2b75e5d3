// Blocking-socket load generator.
#include "LoadGenerator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace quorvelle::bench {
namespace {

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one answer; returns false on a transport failure. Sets `close` when the server said
// it closes the connection.
bool ReadAnswer(int fd, std::string& buffer, std::string* body, bool* close) {
    std::size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    std::string headers = buffer.substr(0, headerEnd);
    std::transform(headers.begin(), headers.end(), headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = headers.find("content-length:");
    if (at == std::string::npos) return false;
    const std::size_t length = std::strtoul(headers.c_str() + at + 15, nullptr, 10);
    *close = headers.find("connection: close") != std::string::npos;
    const std::size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    *body = buffer.substr(headerEnd + 4, length);
    buffer.erase(0, total);
    return true;
}

}  // namespace

LoadResult RunLoad(const LoadPlan& plan) {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(plan.connections));
    std::atomic<long long> errors{0};

    auto worker = [&](int c) {
        auto& mine = latencies[static_cast<std::size_t>(c)];
        mine.reserve(1 << 16);
        int fd = Connect(plan.port);
        std::string buffer, body;
        long long n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            if (fd < 0) {
                fd = Connect(plan.port);
                if (fd < 0) {
                    ++errors;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                buffer.clear();
            }
            const std::string request =
                "GET " + plan.target(c, n++) +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
            const auto start = Clock::now();
            bool close = false;
            const bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                                static_cast<ssize_t>(request.size()) &&
                            ReadAnswer(fd, buffer, &body, &close);
            const auto elapsed =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!ok || (plan.check && !plan.check(body))) {
                if (measuring) ++errors;
                ::close(fd);
                fd = -1;
                continue;
            }
            if (measuring.load(std::memory_order_relaxed)) mine.push_back(elapsed);
            if (close) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd >= 0) ::close(fd);
    };

    std::vector<std::thread> threads;
    for (int c = 0; c < plan.connections; ++c)
        threads.emplace_back(worker, c);
    std::this_thread::sleep_for(plan.warmUp);
    measuring = true;
    const auto begin = Clock::now();
    std::this_thread::sleep_for(plan.duration);
    measuring = false;
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    stop = true;
    for (auto& t : threads)
        t.join();

    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    LoadResult result;
    result.requests = static_cast<long long>(all.size());
    result.errors = errors.load();
    if (all.empty()) return result;
    std::sort(all.begin(), all.end());
    result.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    result.p50Ms = all[all.size() / 2];
    result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return result;
}

}  // namespace quorvelle::bench
