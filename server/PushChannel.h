// The development push channel: devices register for a token and long-poll their messages.
// Every notification created for a user whose stored android_token is a registered token is
// queued here, in the same transaction. Registrations and queued messages live in the store, so
// a device may poll any of several server processes: each message is handed out once, by
// whichever poll takes it first. A device that acknowledges what it got (a poll with `ack`, the
// newest id it has) keeps its messages until it does, so an answer lost on the way is sent again.
// Waiting polls are woken through the store's events (in every process) and hold no thread while
// they wait. Thread-safe.
#pragma once

#include "server/DatabasePool.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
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
    static constexpr int kMaxPollsPerAddress = 8;  // waiting polls from one client address

    // Listens for queued messages of every process.
    void Open(DatabasePool& pool);

    // Issues and stores a new token.
    std::string Register(DatabasePool& pool, std::int64_t now);
    static bool IsRegistered(Database& db, const std::string& token);
    // A token as issued: lower-case hex, at most 64 characters.
    static bool IsWellFormed(const std::string& token);

    // Inside a write job: queues `message` for `token` and wakes its polls once committed.
    void Queue(WriteTransaction& tx, const std::string& token, const nlohmann::json& message,
               std::int64_t now);

    // A queued message: its id and its JSON text.
    struct Queued {
        std::int64_t id = 0;
        std::string body;
    };

    // Takes every queued message of `token`, oldest first; nullopt for a token that was never
    // registered.
    std::optional<std::vector<Queued>> Take(DatabasePool& pool, const std::string& token);
    // Drops the messages of `token` up to id `ack` (the device has them) and returns the others,
    // oldest first, keeping them until a later acknowledgement; nullopt for an unknown token.
    std::optional<std::vector<Queued>> Acknowledge(DatabasePool& pool, const std::string& token,
                                                   std::int64_t ack);
    // The answer of a poll: {"messages":[...]}, each message with its "id".
    static std::string AnswerBody(const std::vector<Queued>& messages);

    // Calls `wake` (on some thread) whenever a message may have arrived for `token`, and at
    // shutdown, until StopWaiting(). Returns 0 when shutting down (then `wake` is never called).
    std::uint64_t Wait(const std::string& token, std::function<void()> wake);
    void StopWaiting(std::uint64_t id);

    // The bound on waiting polls per client address: false when `address` has too many.
    bool EnterPoll(const std::string& address);
    void LeavePoll(const std::string& address);

    bool shuttingDown() const;
    // Wakes every waiting poll, which then answers with what it has.
    void Shutdown();

  private:
    struct Waiter {
        std::string token;
        std::function<void()> wake;
    };

    void Wake(const std::string& token);

    mutable std::mutex mutex_;
    std::map<std::uint64_t, Waiter> waiters_;
    std::unordered_multimap<std::string, std::uint64_t> byToken_;
    std::unordered_map<std::string, int> pollsByAddress_;
    std::uint64_t nextWaiter_ = 1;
    bool shutdown_ = false;
};

}  // namespace quorvelle::server
