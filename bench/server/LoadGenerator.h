// A small closed-loop HTTP/1.1 load generator for loopback benchmarks: N connections, each on
// its own thread, each sending its next request as soon as the previous answer is read
// (keep-alive, reconnecting when the server closes). Reports requests per second and latency
// percentiles.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quorvelle::bench {

struct LoadResult {
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    long long requests = 0;
    long long errors = 0;  // transport failures or answers the checker refused
};

struct LoadPlan {
    int port = 0;
    int connections = 64;
    std::chrono::milliseconds warmUp{500};
    std::chrono::milliseconds duration{3000};
    // The request target for connection `c`'s `n`-th request ("/path?query").
    std::function<std::string(int c, long long n)> target;
    // Whether an answer body is what was expected (optional).
    std::function<bool(const std::string& body)> check;
};

LoadResult RunLoad(const LoadPlan& plan);

}  // namespace quorvelle::bench
