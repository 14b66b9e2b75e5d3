// One connection to the server's store, whichever engine holds it (SQLite or PostgreSQL), with a
// cache of prepared statements. Every query of the server goes through Prepare() with bound
// values; no SQL text is ever built from request data. Statements are written in the SQL both
// engines share: "?1", "?2" placeholders, RETURNING instead of asking for the last id where it
// matters, ON CONFLICT for upserts. A Database is used by one thread at a time (the store hands
// it out).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvelle::server {

class DbError : public std::runtime_error {
  public:
    // `retryable`: a conflict with a concurrent transaction (serialization failure, deadlock, a
    // unique key taken meanwhile); the whole transaction may be run again. `damaged`: the
    // stored data itself is damaged (SQLite: the file is no database, or a corrupt one).
    DbError(const std::string& what, int code, bool retryable = false, bool damaged = false)
        : std::runtime_error(what), code_(code), retryable_(retryable), damaged_(damaged) {}
    int code() const { return code_; }
    bool retryable() const { return retryable_; }
    bool damaged() const { return damaged_; }

  private:
    int code_;
    bool retryable_;
    bool damaged_;
};

// Binary data bound as a BLOB / bytea (plain strings are bound as text).
struct Blob {
    std::string_view bytes;
};

// What an engine implements for one prepared statement.
class StatementImpl {
  public:
    virtual ~StatementImpl() = default;
    virtual void Reset() = 0;  // back to before the first Step(); bindings stay
    virtual void BindInt(int index, std::int64_t value) = 0;
    virtual void BindText(int index, std::string_view value) = 0;
    virtual void BindBlob(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::string Bytes(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual void Finish() = 0;  // the use ends: reset and clear the bindings
    // Sends the statement now, to be read by the first Step() (see Statement::SendEarly).
    virtual void SendEarly() {}
    // Runs a statement whose rows nobody reads; an engine may send it with the next one.
    virtual void RunLater() {
        while (Step()) {
        }
    }
};

// A use of one cached prepared statement; it is reset (bindings cleared) when this goes away.
class Statement {
  public:
    explicit Statement(StatementImpl& impl) : impl_(&impl) {}
    Statement(Statement&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        if (impl_) impl_->Finish();
    }

    Statement& Bind(int index, std::int64_t value) {
        impl_->BindInt(index, value);
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view value) {
        impl_->BindText(index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        return Bind(index, std::string_view(value));
    }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, Blob value) {
        impl_->BindBlob(index, value.bytes);
        return *this;
    }
    Statement& Bind(int index, std::nullptr_t) {
        impl_->BindNull(index);
        return *this;
    }
    template <typename T>
    Statement& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : Bind(index, nullptr);
    }

    // Binds the arguments to ?1, ?2, ... in order (resetting first, so a statement can be run
    // again with new values).
    template <typename... Args>
    Statement& BindAll(const Args&... args) {
        Reset();
        int i = 0;
        (Bind(++i, args), ...);
        return *this;
    }

    void Reset() { impl_->Reset(); }
    // Advances to the next row: true when a row is available, false when done.
    bool Step() { return impl_->Step(); }
    // Runs a statement that returns no rows (or ignores them).
    void Run() {
        while (Step()) {
        }
    }
    // The same where nothing that follows depends on it at once: PostgreSQL sends it together
    // with the connection's next statement or command (one round trip), and a failure is
    // reported by that one. Only inside a write job, whose commit is such a command.
    void RunLater() { impl_->RunLater(); }
    // Sends the statement (bound already) without waiting: PostgreSQL carries it with the next
    // statement of the connection, and Step() then reads its rows. Elsewhere it runs at Step().
    void SendEarly() { impl_->SendEarly(); }

    std::int64_t Int(int column) const { return impl_->Int(column); }
    std::string Text(int column) const { return impl_->Text(column); }
    std::string Bytes(int column) const { return impl_->Bytes(column); }  // a BLOB column
    bool IsNull(int column) const { return impl_->IsNull(column); }

  private:
    StatementImpl* impl_;
};

class Database {
  public:
    enum class Engine { kSqlite, kPostgres };

    virtual ~Database() = default;

    // A cached prepared statement for `sql` (prepared on first use on this connection).
    virtual Statement Prepare(std::string_view sql) = 0;
    // The id given to the row the last INSERT on this connection created. Prefer RETURNING id:
    // on PostgreSQL this costs a round trip.
    virtual std::int64_t LastInsertId() = 0;
    // Rows changed by the last statement that was run to its end.
    virtual int Changes() const = 0;
    virtual Engine engine() const = 0;
    // A read transaction for the statements up to EndRead() (see DatabasePool::ReadScope); a
    // no-op where every statement reads a consistent snapshot anyway.
    virtual void BeginRead() {}
    virtual void EndRead() {}
};

}  // namespace quorvelle::server
