// Transactions with retry, the schema at start, and LISTEN/NOTIFY.
#include "server/PostgresStore.h"

#include "server/AccessLog.h"
#include "server/Schema.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace quorvelle::server {
namespace {

// Builds the prefix that keeps deployments sharing one database apart. Letters are folded to lower
// case and other characters become '_', so schema "Shop-1" gives "qv_shop_1_". When the search
// path names no existing schema, current_schema() is NULL and "public" stands.
std::string ChannelPrefix(PostgresDatabase& db) {
    std::string schema = "public";
    {
        auto st = db.Prepare("SELECT current_schema()");
        if (st.Step() && !st.IsNull(0)) schema = st.Text(0);
    }
    std::string prefix = "qv_";
    for (char c : schema) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        prefix += plain ? c : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : '_';
    }
    // PostgreSQL limits a channel name to 63 bytes. Cutting at 48 and adding '_' leaves at least
    // 14 for the channel itself.
    prefix.resize(std::min<std::size_t>(prefix.size(), 48));
    return prefix + "_";
}

// Sleeps a random time so that jobs which collided do not collide again in step. The range doubles
// with the attempt: below 200 µs after the first, 400, 800, then 1600 from the fourth on.
void Backoff(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const int ceiling = std::min(2000, 100 << std::min(attempt, 4));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % ceiling));
}

}  // namespace

// The order matters: the schema must exist before the pool opens, and prefix_ and the pipe must be
// ready before the listener thread, which uses the pipe, starts.
PostgresStore::PostgresStore(const StoreSettings& settings)
    : DatabasePool(settings.connections), url_(settings.database) {
    {
        PostgresDatabase db(url_);
        MigratePostgres(db);
        prefix_ = ChannelPrefix(db);
    }
    OpenFirst();
    // Non-blocking, so that the drain loops in Listener() end once the pipe is empty and a writer
    // never hangs on a full one.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the listener's wake-up pipe");
    listener_ = std::thread([this] { Listener(); });
}

PostgresStore::~PostgresStore() {
    {
        std::lock_guard lock(listenMutex_);
        listenerStop_ = true;
    }
    // The byte ends the listener's poll() at once. If the pipe is full the write fails, but the
    // bytes already in it wake the thread just as well.
    const char byte = 1;
    (void)!::write(wakePipe_[1], &byte, 1);
    // The thread reads the pipe until it returns, so the descriptors may be closed only after the
    // join.
    listener_.join();
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    CloseAll();
}

std::unique_ptr<Database> PostgresStore::OpenConnection() {
    return std::make_unique<PostgresDatabase>(url_);
}

// Runs the job up to kMaxAttempts times, so it must tolerate repetition: results it stores in
// captured variables have to be reset or overwritten by each run. A job that returns without
// Commit() is rolled back without an error.
void PostgresStore::Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) {
    auto& db = static_cast<PostgresDatabase&>(*lease);
    for (int attempt = 1;; ++attempt) {
        // A new object for each attempt, so the commit mark and after-commit actions of a failed
        // run are not carried over.
        WriteTransaction tx(*this, db);
        // BEGIN travels with the job's first statement, and the statements it runs later
        // (ledger rows, notifications) with its COMMIT.
        db.ExecLater("BEGIN ISOLATION LEVEL REPEATABLE READ");
        // A replacement connection would know nothing of the open transaction, and the rest of the
        // job would run outside it.
        db.SetInTransaction(true);
        try {
            job(tx);
            // This also collects the answers of statements sent with RunLater(), so their failures
            // surface here and are retried like the job's own.
            db.Exec(tx.committed() ? "COMMIT" : "ROLLBACK");
            db.SetInTransaction(false);
        } catch (const DbError& error) {
            db.SetInTransaction(false);
            if (PQstatus(db.handle()) == CONNECTION_OK) {
                try {
                    // Failures still waiting in the pipeline would otherwise be thrown by the
                    // ROLLBACK.
                    db.Discard();
                    db.Exec("ROLLBACK");
                } catch (const DbError&) {
                    // The session is unusable; the next Prepare() reconnects.
                }
            }
            if (!error.retryable() || attempt >= kMaxAttempts) throw;
            Backoff(attempt);
            continue;
        } catch (...) {
            db.SetInTransaction(false);
            if (PQstatus(db.handle()) == CONNECTION_OK) {
                db.Discard();
                db.Exec("ROLLBACK");
            }
            throw;
        }
        // Outside the try block, so an exception from an action cannot run the committed job
        // again.
        if (tx.committed()) {
            auto actions = tx.TakeAfterCommit();
            RunAfterCommit(actions);
        }
        return;
    }
}

void PostgresStore::Notify(WriteTransaction& tx, const std::string& channel,
                           const std::string& payload) {
    // Sent by PostgreSQL when the transaction commits, and only then.
    tx.db().Prepare("SELECT pg_notify(?1, ?2)").BindAll(prefix_ + channel, payload).RunLater();
}

// Registers the handler, wakes the listener thread and waits until that has issued the LISTEN. The
// mutex is released only inside wait_for(), so the notification cannot slip by. A channel that is
// already active returns at once.
void PostgresStore::Listen(const std::string& channel,
                           std::function<void(const std::string& payload)> handler) {
    const std::string full = prefix_ + channel;
    std::unique_lock lock(listenMutex_);
    handlers_.emplace(full, std::move(handler));
    const char byte = 1;
    (void)!::write(wakePipe_[1], &byte, 1);
    // Events sent after Listen() returns must not be missed: wait for the LISTEN.
    if (!listening_.wait_for(lock, std::chrono::seconds(10),
                             [&] { return active_.count(full) != 0 || listenerStop_; }))
        throw std::runtime_error("cannot LISTEN on PostgreSQL (is the database reachable?)");
}

// Handlers run on the listener thread with listenMutex_ held, so they must be brief and must not
// call Listen().
void PostgresStore::Dispatch(const std::string& fullChannel, const std::string& payload) {
    std::lock_guard lock(listenMutex_);
    const auto [first, last] = handlers_.equal_range(fullChannel);
    for (auto it = first; it != last; ++it)
        it->second(payload);
}

void PostgresStore::Listener() {
    std::unique_ptr<PostgresDatabase> conn;
    bool missed = false;
    for (;;) {
        {
            std::lock_guard lock(listenMutex_);
            if (listenerStop_) return;
        }
        try {
            if (!conn) {
                conn = std::make_unique<PostgresDatabase>(url_);
                std::lock_guard lock(listenMutex_);
                // A new session has no LISTENs, so every channel with a handler counts as wanted
                // again.
                active_.clear();
                if (listenerDown_) LogLine("PostgreSQL listener connected again");
                listenerDown_ = false;
            }
            // Names are copied under the lock and the LISTENs sent without it, so a slow server
            // does not block Listen() or the destructor.
            std::vector<std::string> wanted;
            {
                std::lock_guard lock(listenMutex_);
                for (const auto& [name, handler] : handlers_)
                    if (!active_.count(name)) wanted.push_back(name);
            }
            for (const auto& name : wanted) {
                // A channel name of the server's own making (schema letters, digits, '_').
                conn->Exec("LISTEN \"" + name + "\"");
                std::lock_guard lock(listenMutex_);
                active_.insert(name);
            }
            if (!wanted.empty()) listening_.notify_all();
            if (missed) {
                // While disconnected, events were lost: every listener resynchronises.
                missed = false;
                // Runs after the LISTENs above, so an event is either delivered normally or
                // covered by this empty payload, which PushChannel::Wake() takes as "wake
                // everyone".
                std::vector<std::string> names;
                {
                    std::lock_guard lock(listenMutex_);
                    names.assign(active_.begin(), active_.end());
                }
                for (const auto& name : names)
                    Dispatch(name, "");
            }

            // The socket is asked for each time because a reconnect changes it.
            pollfd fds[2] = {{PQsocket(conn->handle()), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            ::poll(fds, 2, 1000);
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
                }
            }
            if (!PQconsumeInput(conn->handle()))
                throw DbError("the PostgreSQL listener connection was lost", -1);
            while (PGnotify* n = PQnotifies(conn->handle())) {
                // Copied first, because the strings belong to the notification that PQfreemem()
                // releases.
                const std::string channel = n->relname, payload = n->extra ? n->extra : "";
                PQfreemem(n);
                Dispatch(channel, payload);
            }
        } catch (const std::exception& e) {
            conn.reset();
            missed = true;
            // Only the first failure of an outage is logged; later attempts find listenerDown_
            // already set.
            bool first = false;
            {
                std::lock_guard lock(listenMutex_);
                first = !listenerDown_;
                listenerDown_ = true;
                active_.clear();
            }
            if (first) LogLine(std::string("PostgreSQL listener: ") + e.what());
            // Waits up to half a second before reconnecting, less if a byte arrives, so that the
            // destructor is not held up.
            pollfd wake = {wakePipe_[0], POLLIN, 0};
            ::poll(&wake, 1, 500);
            char drain[64];
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
    }
}

}  // namespace quorvelle::server
