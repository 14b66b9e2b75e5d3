// Push token registry, the shared message queue and the waiting polls.
#include "server/PushChannel.h"

#include "server/Crypto.h"
#include "server/Envelope.h"

#include <algorithm>

namespace quorvelle::server {
namespace {

// Queue() notifies on this channel and Open() listens on it; the payload is the token.
constexpr const char* kChannel = "push";

// Messages handed out lose their token and are dropped, except the newest row of the table:
// SQLite gives a new row the id after the highest one left, and a device's acknowledgement
// must never cover a message queued after it (PostgreSQL's identity never goes back anyway).
void DropHandedOut(WriteTransaction& tx) {
    // If rows 3, 4 and 5 are all handed out and 5 is the newest, 3 and 4 go and 5 stays until a
    // later row exists. On an empty table MAX(id) is NULL and nothing matches.
    tx.db()
        .Prepare(
            "DELETE FROM push_messages WHERE token = '' AND "
            "id < (SELECT MAX(id) FROM push_messages)")
        .Run();
}

}  // namespace

// mutex_ is released before Listen(), which waits for the listener thread; that thread may itself
// need mutex_ in Wake(). The handler keeps `this`, so the channel must outlive the pool's
// listener.
void PushChannel::Open(DatabasePool& pool) {
    {
        std::lock_guard lock(mutex_);
        shutdown_ = false;
    }
    pool.Listen(kChannel, [this](const std::string& token) { Wake(token); });
}

// Accepts 1 to 64 lower-case hex digits. The empty string must stay refused: it marks handed-out
// rows in push_messages and means "everyone" to Wake().
bool PushChannel::IsWellFormed(const std::string& token) {
    if (token.empty() || token.size() > 64) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string PushChannel::Register(DatabasePool& pool, std::int64_t now) {
    // Drawn outside the job, so a repeated attempt inserts the same token that is returned.
    std::string token = RandomHex(16);
    auto db = pool.Acquire();
    pool.Write(db, [&](WriteTransaction& tx) {
        tx.db()
            .Prepare("INSERT INTO push_tokens (token, created_at) VALUES (?1, ?2)")
            .BindAll(token, now)
            .Run();
        tx.Commit();
    });
    return token;
}

bool PushChannel::IsRegistered(Database& db, const std::string& token) {
    if (!IsWellFormed(token)) return false;
    auto st = db.Prepare("SELECT 1 FROM push_tokens WHERE token = ?1");
    st.BindAll(token);
    return st.Step();
}

// Works inside the caller's transaction, so the message is stored only if the caller commits.
void PushChannel::Queue(WriteTransaction& tx, const std::string& token,
                        const nlohmann::json& message, std::int64_t now) {
    Database& db = tx.db();
    db.Prepare("INSERT INTO push_messages (token, body, created_at) VALUES (?1, ?2, ?3)")
        .BindAll(token, Dump(message), now)
        .Run();
    // The new row counts towards the limit, so the oldest ones give way: with a limit of 3 and ids
    // 4, 5, 6 and 9, row 4 is deleted.
    db.Prepare(
          "DELETE FROM push_messages WHERE token = ?1 AND id NOT IN "
          "(SELECT id FROM push_messages WHERE token = ?1 ORDER BY id DESC LIMIT ?2)")
        .BindAll(token, static_cast<std::int64_t>(kMaxQueued))
        .Run();
    tx.Notify(kChannel, token);
}

// Hands out the waiting messages and marks them as gone in one step, without an acknowledgement.
// nullopt means an unregistered token; an empty vector means nothing is waiting.
std::optional<std::vector<PushChannel::Queued>> PushChannel::Take(DatabasePool& pool,
                                                                  const std::string& token) {
    auto db = pool.Acquire();
    if (!IsRegistered(*db, token)) return std::nullopt;
    {
        // A plain read first, so that a poll with nothing to fetch costs no write transaction.
        auto st = db->Prepare("SELECT 1 FROM push_messages WHERE token = ?1 LIMIT 1");
        st.BindAll(token);
        if (!st.Step()) return std::vector<Queued>{};
    }
    std::vector<Queued> taken;
    pool.Write(db, [&](WriteTransaction& tx) {
        // Write() may run the job again after a conflict; rows from the failed attempt must not
        // remain.
        taken.clear();
        // Clearing the token claims the rows. On PostgreSQL a concurrent Take() of the same rows
        // collides, is retried and no longer finds them.
        auto st = tx.db().Prepare(
            "UPDATE push_messages SET token = '' WHERE token = ?1 RETURNING id, body");
        st.BindAll(token);
        while (st.Step())
            taken.push_back({st.Int(0), st.Text(1)});
        DropHandedOut(tx);
        tx.Commit();
    });
    // RETURNING promises no order, and messages are to go out oldest first.
    std::sort(taken.begin(), taken.end(),
              [](const Queued& a, const Queued& b) { return a.id < b.id; });
    return taken;
}

// Drops the messages up to and including `ack` and returns the rest, which stay queued and come
// back on the next call until acknowledged. With 3, 5 and 8 queued, an ack of 5 returns only 8.
std::optional<std::vector<PushChannel::Queued>> PushChannel::Acknowledge(DatabasePool& pool,
                                                                         const std::string& token,
                                                                         std::int64_t ack) {
    auto db = pool.Acquire();
    if (!IsRegistered(*db, token)) return std::nullopt;
    bool acknowledged = false;
    {
        // A repeated acknowledgement matches no row and so skips the write transaction.
        auto st = db->Prepare("SELECT 1 FROM push_messages WHERE token = ?1 AND id <= ?2 LIMIT 1");
        st.BindAll(token, ack);
        acknowledged = st.Step();
    }
    if (acknowledged) {
        pool.Write(db, [&](WriteTransaction& tx) {
            tx.db()
                .Prepare("UPDATE push_messages SET token = '' WHERE token = ?1 AND id <= ?2")
                .BindAll(token, ack)
                .Run();
            DropHandedOut(tx);
            tx.Commit();
        });
    }
    std::vector<Queued> kept;
    auto st = db->Prepare("SELECT id, body FROM push_messages WHERE token = ?1 ORDER BY id");
    st.BindAll(token);
    while (st.Step())
        kept.push_back({st.Int(0), st.Text(1)});
    return kept;
}

// Joins the stored texts without parsing them: id 7 with body {"a":1} becomes {"id":7,"a":1}.
std::string PushChannel::AnswerBody(const std::vector<Queued>& messages) {
    std::string body = "{\"messages\":[";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i) body += ',';
        // Each stored text is a JSON object: its id goes in front of its members.
        const std::string& m = messages[i].body;
        body += "{\"id\":" + std::to_string(messages[i].id);
        // An empty object "{}" has no members, and a comma after the id would make the JSON
        // invalid, so it takes the other branch and gives {"id":7}.
        if (m.size() > 2 && m.front() == '{') {
            body += ',';
            body.append(m, 1, std::string::npos);
        } else {
            body += '}';
        }
    }
    body += "]}";
    return body;
}

// Returns the id for StopWaiting(), or 0 without registering when shutting down. Wakes that came
// earlier are not repeated, so a caller must look at the queue after registering.
std::uint64_t PushChannel::Wait(const std::string& token, std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    if (shutdown_) return 0;
    const std::uint64_t id = nextWaiter_++;
    waiters_.emplace(id, Waiter{token, std::move(wake)});
    byToken_.emplace(token, id);
    return id;
}

// A waiter stays registered after being woken, so each needs this call. Once it returns, `wake` is
// not called any more. An unknown id is ignored.
void PushChannel::StopWaiting(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = waiters_.find(id);
    if (it == waiters_.end()) return;
    const auto [first, last] = byToken_.equal_range(it->second.token);
    // Several polls may wait on one token; only the entry with this id may go.
    for (auto t = first; t != last; ++t)
        if (t->second == id) {
            byToken_.erase(t);
            break;
        }
    waiters_.erase(it);
}

// Callbacks run under mutex_ while the maps are being walked, so they must not call Wait() or
// StopWaiting().
void PushChannel::Wake(const std::string& token) {
    std::lock_guard lock(mutex_);
    if (token.empty()) {
        // Events may have been missed: every poll looks again.
        for (auto& [id, waiter] : waiters_)
            waiter.wake();
        return;
    }
    const auto [first, last] = byToken_.equal_range(token);
    // at() relies on both maps being changed together under mutex_.
    for (auto it = first; it != last; ++it)
        waiters_.at(it->second).wake();
}

// Each true must be matched by one LeavePoll(); a refused poll is not counted and must not call
// it.
bool PushChannel::EnterPoll(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& count = pollsByAddress_[address];
    if (count >= kMaxPollsPerAddress) return false;
    ++count;
    return true;
}

void PushChannel::LeavePoll(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = pollsByAddress_.find(address);
    if (it == pollsByAddress_.end()) return;
    // Erasing at zero keeps the map to addresses with open polls.
    if (--it->second <= 0) pollsByAddress_.erase(it);
}

bool PushChannel::shuttingDown() const {
    std::lock_guard lock(mutex_);
    return shutdown_;
}

// Flag and wake-ups share one lock with Wait(), so a poll is either registered in time to be woken
// or gets 0.
void PushChannel::Shutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    for (auto& [id, waiter] : waiters_)
        waiter.wake();
}

}  // namespace quorvelle::server
