// The development push channel: devices register for a token and long-poll their messages.
// Every notification created for a user whose stored android_token is a registered token is
// queued here. Registrations persist in the database; queued messages live in memory (the
// durable copy is notification.get). Thread-safe; Shutdown() wakes every waiting poll.
#pragma once

#include "server/DatabasePool.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvelle::server {

class PushChannel {
  public:
    static constexpr std::size_t kMaxQueued = 100;  // per token; the oldest are dropped
    static constexpr int kMaxPollSeconds = 30;

    // Loads the registered tokens.
    void Open(DatabasePool& pool);

    // Issues and stores a new token.
    std::string Register(DatabasePool& pool, std::int64_t now);
    bool IsRegistered(const std::string& token) const;

    void Queue(const std::string& token, nlohmann::json message);

    // Waits up to `timeout` for messages of `token` and takes them all (possibly none);
    // nullopt for an unknown token.
    std::optional<std::vector<nlohmann::json>> Poll(const std::string& token,
                                                    std::chrono::milliseconds timeout);

    void Shutdown();

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::unordered_map<std::string, std::deque<nlohmann::json>> queues_;
    bool shutdown_ = false;
};

}  // namespace quorvelle::server
