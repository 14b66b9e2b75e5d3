// server_load: the HTTP load of run-server-bench.sh, with keep-alive connections spread over
// event threads (epoll, one request in flight per connection).
//   server_load KIND PORTS CONNECTIONS SECONDS [options]
//     KIND     static (any 200 counts), detail (user.getDetail) or save (coin.save)
//     PORTS    one port or several, comma separated (connections taken round-robin)
//   --rate R       open loop: R requests a second in all, each connection on its own fixed
//                  schedule; a latency counts from when the request was due, so a late send
//                  (the previous answer still out) counts against the server. Without it the
//                  load is a closed loop: the next request leaves as its answer arrives.
//   --players FILE "id token" lines (server_bench_clients players); detail cycles through them
//   --topic T      save: the topic played. Connection c owns the players c, c + CONNECTIONS, ...
//                  and walks each through the levels one after another: the next level is sent
//                  only once the previous one was answered as a success, so every call is a
//                  first completion that a correct server accepts.
//   --levels N     save: levels per topic (1000)
//   --first-player K  the players start at the K-th (save: a run of its own on fresh players)
//   --threads N    event threads (2)
// Prints one line: "answers per_second p50_ms p99_ms p999_ms max_ms bad errors players_used
// late_p99_ms" (players_used: one past the highest player index a connection reached; late_p99_ms:
// open loop, how late the generator itself sent the requests that left on schedule, 99th
// percentile; a latency above it is the server's and the network's, not the generator's).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Kind { kStatic, kDetail, kSave };

struct Player {
    long long id;
    std::string token;
};

struct Settings {
    Kind kind = Kind::kStatic;
    std::vector<int> ports;
    int connections = 64;
    double seconds = 5;
    double rate = 0;  // 0 = closed loop
    int topic = 1;
    int levels = 1000;
    int threads = 2;
    std::size_t firstPlayer = 0;
    std::vector<Player> players;
};

struct Connection {
    int fd = -1;
    int port = 0;
    std::string in;
    bool busy = false;       // a request is out
    bool owed = false;       // open loop: a request fell due while busy
    Clock::time_point from;  // what the latency of the request out counts from
    std::size_t player = 0;  // detail: the next player; save: the player playing
    int level = 1;
    std::string request;
};

struct Totals {
    std::vector<std::uint32_t> micros;      // one latency per answer
    std::vector<std::uint32_t> lateMicros;  // open loop: one per request sent on schedule
    long long bad = 0, errors = 0;
    std::size_t playersUsed = 0;
};

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

class Worker {
  public:
    Worker(const Settings& settings, int index, std::vector<int> owned)
        : s_(settings), index_(index), owned_(std::move(owned)) {}

    Totals Run(Clock::time_point start, Clock::time_point end) {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        conns_.resize(owned_.size());
        std::mt19937 random(static_cast<unsigned>(index_ + 1));
        const auto interval = s_.rate > 0
                                  ? std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(s_.connections / s_.rate))
                                  : Clock::duration::zero();
        for (std::size_t i = 0; i < conns_.size(); ++i) {
            Connection& c = conns_[i];
            const int global = owned_[i];
            c.port = s_.ports[static_cast<std::size_t>(global) % s_.ports.size()];
            c.player = s_.firstPlayer + static_cast<std::size_t>(global);
            c.in.reserve(16384);
            Open(i);
            if (interval.count() > 0) {
                // Each connection starts at its own moment of the first interval.
                const auto phase =
                    std::uniform_int_distribution<long long>(0, interval.count())(random);
                due_.push({start + Clock::duration(phase), i});
            }
        }
        while (Clock::now() < start)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (interval.count() == 0)
            for (std::size_t i = 0; i < conns_.size(); ++i)
                Send(i, Clock::now());
        end_ = end;
        epoll_event events[256];
        for (;;) {
            const auto now = Clock::now();
            if (now >= end_ + std::chrono::seconds(2)) break;  // answers still out are errors
            if (now >= end_ && Outstanding() == 0) break;
            while (!due_.empty() && due_.top().at <= now) {
                const auto [at, i] = due_.top();
                due_.pop();
                if (at < end_) {
                    due_.push({at + interval, i});
                    if (conns_[i].busy) {
                        conns_[i].owed = true;
                        owedFrom_.push_back({at, i});
                    } else {
                        totals_.lateMicros.push_back(static_cast<std::uint32_t>(
                            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - at)
                                .count()));
                        Send(i, at);
                    }
                }
            }
            timespec wait{0, 100 * 1000 * 1000};
            if (!due_.empty()) {
                const auto left = std::max(Clock::duration::zero(), due_.top().at - Clock::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                wait = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            }
            const int n = ::epoll_pwait2(epoll_, events, 256, &wait, nullptr);
            for (int e = 0; e < n; ++e)
                Readable(static_cast<std::size_t>(events[e].data.u64));
        }
        totals_.errors += Outstanding();
        for (auto& c : conns_) {
            if (c.fd >= 0) ::close(c.fd);
            totals_.playersUsed = std::max(totals_.playersUsed, c.player + 1);
        }
        ::close(epoll_);
        return std::move(totals_);
    }

  private:
    struct Due {
        Clock::time_point at;
        std::size_t conn;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    long long Outstanding() const {
        long long n = 0;
        for (const auto& c : conns_)
            n += c.busy;
        return n;
    }

    void Open(std::size_t i) {
        Connection& c = conns_[i];
        c.fd = Connect(c.port);
        c.in.clear();
        if (c.fd < 0) return;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    }

    void Reopen(std::size_t i) {
        Connection& c = conns_[i];
        if (c.fd >= 0) ::close(c.fd);
        c.busy = false;
        ++totals_.errors;
        Open(i);
    }

    const Player& PlayerAt(std::size_t n) const { return s_.players[n % s_.players.size()]; }

    void Build(Connection& c) {
        c.request.clear();
        if (s_.kind == Kind::kStatic) {
            c.request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            return;
        }
        const Player& p = PlayerAt(c.player);
        c.request = "GET /QUORVELLE/API/V2/rest.php?applicationKey=00000&user_id=";
        c.request += std::to_string(p.id);
        c.request += "&access_token=";
        c.request += p.token;
        if (s_.kind == Kind::kDetail) {
            c.request += "&methodName=user.getDetail";
        } else {
            c.request += "&topic_id=" + std::to_string(s_.topic) +
                         "&level_id=" + std::to_string(c.level) +
                         "&mode_id=0&coin=250&methodName=coin.save";
        }
        c.request += " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    void Send(std::size_t i, Clock::time_point from) {
        Connection& c = conns_[i];
        if (c.fd < 0) {
            Open(i);
            if (c.fd < 0) {
                ++totals_.errors;
                return;
            }
        }
        Build(c);
        c.from = from;
        c.busy = true;
        const ssize_t n = ::send(c.fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
        if (n != static_cast<ssize_t>(c.request.size())) Reopen(i);
    }

    // One whole answer at the front of c.in: its length, status and whether it succeeded.
    static std::size_t Parse(const std::string& in, Kind kind, bool* success) {
        const auto head = in.find("\r\n\r\n");
        if (head == std::string::npos) return 0;
        std::size_t length = 0;
        for (std::size_t at = in.find("\r\n"); at < head; at = in.find("\r\n", at + 2)) {
            static constexpr std::string_view kLength = "content-length:";
            if (head - at - 2 < kLength.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < kLength.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(in[at + 2 + k])) == kLength[k];
            if (same) length = std::strtoull(in.c_str() + at + 2 + kLength.size(), nullptr, 10);
        }
        const std::size_t total = head + 4 + length;
        if (in.size() < total) return 0;
        const bool ok = in.compare(0, 12, "HTTP/1.1 200") == 0;
        static constexpr std::string_view kSuccess = "{\"responseCode\":1,";
        *success = ok && (kind == Kind::kStatic ||
                          std::string_view(in).substr(head + 4, kSuccess.size()) == kSuccess);
        return total;
    }

    void Readable(std::size_t i) {
        Connection& c = conns_[i];
        char buffer[16384];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) return;
            const bool wasBusy = c.busy;
            Reopen(i);
            if (wasBusy && Clock::now() < end_ && s_.rate == 0) Send(i, Clock::now());
            return;
        }
        c.in.append(buffer, static_cast<std::size_t>(n));
        bool success = false;
        const std::size_t used = Parse(c.in, s_.kind, &success);
        if (used == 0) return;
        const auto now = Clock::now();
        if (!success) {
            if (totals_.bad < 3)
                std::fprintf(stderr, "bad answer: %.200s\n",
                             c.in.substr(0, std::min<std::size_t>(used, 400)).c_str());
            ++totals_.bad;
        }
        c.in.erase(0, used);
        c.busy = false;
        totals_.micros.push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now - c.from).count()));
        if (s_.kind == Kind::kDetail) c.player += static_cast<std::size_t>(s_.connections);
        if (s_.kind == Kind::kSave && success && ++c.level > s_.levels) {
            c.level = 1;
            c.player += static_cast<std::size_t>(s_.connections);
        }
        if (now >= end_) return;
        if (s_.rate == 0) return Send(i, now);
        if (c.owed) {
            // The earliest of its requests that fell due while it was busy.
            for (auto it = owedFrom_.begin(); it != owedFrom_.end(); ++it)
                if (it->conn == i) {
                    const auto from = it->at;
                    owedFrom_.erase(it);
                    c.owed = std::any_of(owedFrom_.begin(), owedFrom_.end(),
                                         [i](const Due& d) { return d.conn == i; });
                    return Send(i, from);
                }
        }
    }

    const Settings& s_;
    int index_;
    std::vector<int> owned_;
    std::vector<Connection> conns_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
    std::vector<Due> owedFrom_;
    Clock::time_point end_;
    int epoll_ = -1;
    Totals totals_;
};

bool ReadPlayers(const char* file, std::vector<Player>& out) {
    std::ifstream in(file);
    Player p;
    while (in >> p.id >> p.token)
        out.push_back(p);
    return !out.empty();
}

double Millis(const std::vector<std::uint32_t>& sorted, double q) {
    if (sorted.empty()) return 0;
    const auto at = std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()));
    return sorted[at] / 1000.0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: server_load static|detail|save PORTS CONNECTIONS SECONDS [--rate R] "
                 "[--players FILE] [--topic T] [--levels N] [--threads N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    Settings s;
    const std::string kind = argv[1];
    s.kind = kind == "detail" ? Kind::kDetail : kind == "save" ? Kind::kSave : Kind::kStatic;
    if (kind != "static" && kind != "detail" && kind != "save") return Usage();
    for (const char* p = argv[2]; *p;) {
        char* next = nullptr;
        s.ports.push_back(static_cast<int>(std::strtol(p, &next, 10)));
        p = *next == ',' ? next + 1 : next;
        if (next == p && *p) return Usage();
    }
    s.connections = std::atoi(argv[3]);
    s.seconds = std::atof(argv[4]);
    for (int i = 5; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rate")
            s.rate = std::atof(argv[i + 1]);
        else if (flag == "--players" && !ReadPlayers(argv[i + 1], s.players))
            return Usage();
        else if (flag == "--topic")
            s.topic = std::atoi(argv[i + 1]);
        else if (flag == "--levels")
            s.levels = std::atoi(argv[i + 1]);
        else if (flag == "--threads")
            s.threads = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--first-player")
            s.firstPlayer = std::strtoull(argv[i + 1], nullptr, 10);
        else if (flag != "--players")
            return Usage();
    }
    if (s.ports.empty() || s.connections <= 0 || s.seconds <= 0) return Usage();
    if (s.kind != Kind::kStatic && s.players.empty()) return Usage();
    if (s.kind == Kind::kSave && s.players.size() < static_cast<std::size_t>(s.connections)) {
        std::fprintf(stderr, "server_load: save needs a player per connection\n");
        return 2;
    }

    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < s.threads; ++t) {
        std::vector<int> owned;
        for (int c = t; c < s.connections; c += s.threads)
            owned.push_back(c);
        workers.push_back(std::make_unique<Worker>(s, t, std::move(owned)));
    }
    const auto start = Clock::now() + std::chrono::milliseconds(200);  // after every connect
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(s.seconds));
    std::vector<Totals> results(workers.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < workers.size(); ++t)
        threads.emplace_back([&, t] { results[t] = workers[t]->Run(start, end); });
    for (auto& t : threads)
        t.join();

    Totals all;
    for (auto& r : results) {
        all.micros.insert(all.micros.end(), r.micros.begin(), r.micros.end());
        all.lateMicros.insert(all.lateMicros.end(), r.lateMicros.begin(), r.lateMicros.end());
        all.bad += r.bad;
        all.errors += r.errors;
        all.playersUsed = std::max(all.playersUsed, r.playersUsed);
    }
    if (s.kind == Kind::kSave && all.playersUsed > s.players.size())
        std::fprintf(stderr, "server_load: more players needed; some levels were repeats\n");
    std::sort(all.micros.begin(), all.micros.end());
    std::sort(all.lateMicros.begin(), all.lateMicros.end());
    std::printf("%zu %.0f %.3f %.3f %.3f %.3f %lld %lld %zu %.3f\n", all.micros.size(),
                static_cast<double>(all.micros.size()) / s.seconds, Millis(all.micros, 0.50),
                Millis(all.micros, 0.99), Millis(all.micros, 0.999),
                all.micros.empty() ? 0.0 : all.micros.back() / 1000.0, all.bad, all.errors,
                all.playersUsed, Millis(all.lateMicros, 0.99));
    return 0;
}
