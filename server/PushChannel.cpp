// Push token registry and message queues.
#include "server/PushChannel.h"

#include "server/Crypto.h"

namespace quorvelle::server {

void PushChannel::Open(DatabasePool& pool) {
    auto db = pool.Acquire();
    auto st = db->Prepare("SELECT token FROM push_tokens");
    std::lock_guard lock(mutex_);
    shutdown_ = false;
    while (st.Step())
        queues_.try_emplace(st.Text(0));
}

std::string PushChannel::Register(DatabasePool& pool, std::int64_t now) {
    std::string token = RandomHex(16);
    auto db = pool.Acquire();
    pool.Write(db, [&](WriteTransaction& tx) {
        tx.db()
            .Prepare("INSERT INTO push_tokens (token, created_at) VALUES (?1, ?2)")
            .BindAll(token, now)
            .Run();
        tx.Commit();
    });
    std::lock_guard lock(mutex_);
    queues_.try_emplace(token);
    return token;
}

bool PushChannel::IsRegistered(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return queues_.count(token) != 0;
}

void PushChannel::Queue(const std::string& token, nlohmann::json message) {
    {
        std::lock_guard lock(mutex_);
        auto it = queues_.find(token);
        if (it == queues_.end()) return;
        it->second.push_back(std::move(message));
        while (it->second.size() > kMaxQueued)
            it->second.pop_front();
    }
    arrived_.notify_all();
}

std::optional<std::vector<nlohmann::json>> PushChannel::Poll(const std::string& token,
                                                             std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    auto it = queues_.find(token);
    if (it == queues_.end()) return std::nullopt;
    // Entries are never erased and references into an unordered_map survive rehashing, so the
    // queue stays valid across the wait.
    auto& queue = it->second;
    arrived_.wait_for(lock, timeout, [&] { return shutdown_ || !queue.empty(); });
    std::vector<nlohmann::json> out(std::make_move_iterator(queue.begin()),
                                    std::make_move_iterator(queue.end()));
    queue.clear();
    return out;
}

void PushChannel::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    arrived_.notify_all();
}

}  // namespace quorvelle::server
