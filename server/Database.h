// One SQLite connection with a cache of prepared statements. Every query of the server goes
// through Prepare() with bound values; no SQL text is ever built from request data.
// A Database is used by one thread at a time (DatabasePool hands it out).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvelle::server {

class DbError : public std::runtime_error {
  public:
    DbError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

// A use of one cached prepared statement; it is reset (bindings cleared) when this goes away.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const std::string& value) {
        return Bind(index, std::string_view(value));
    }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, std::nullptr_t);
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

    void Reset();
    // Advances to the next row: true when a row is available, false when done.
    bool Step();
    // Runs a statement that returns no rows (or ignores them).
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Database {
  public:
    // Opens (creating when missing) the file in WAL mode with synchronous=NORMAL.
    explicit Database(const std::filesystem::path& file);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // A cached prepared statement for `sql` (prepared on first use on this connection).
    Statement Prepare(std::string_view sql);
    // Runs SQL text of the server's own (schema, transaction control); never request data.
    void Exec(const char* sql);

    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* handle() { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string_view, sqlite3_stmt*> cache_;
};

}  // namespace quorvelle::server
