// One PostgreSQL connection (libpq) with its cache of prepared statements: the PostgreSQL side
// of Database. Placeholders "?N" are sent as "$N"; values travel as text (BLOBs as binary), so
// the server infers each parameter's type from the statement. A connection that broke (the
// database restarted) is re-established on the next Prepare().
#pragma once

#include "server/Database.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace quorvelle::server {

class PostgresDatabase final : public Database {
  public:
    // Connects; throws DbError with libpq's reason (the password never appears in it).
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;

    Statement Prepare(std::string_view sql) override;
    std::int64_t LastInsertId() override;
    int Changes() const override { return changes_; }
    Engine engine() const override { return Engine::kPostgres; }

    // Runs SQL text of the server's own (schema, transaction control), never request data.
    void Exec(const std::string& sql);
    PGconn* handle() { return conn_; }
    // Set by the store around a transaction: a lost connection is then not silently replaced.
    void SetInTransaction(bool open) { inTransaction_ = open; }

    // "?1" placeholders as "$1", leaving quoted text alone.
    static std::string ToDollarPlaceholders(std::string_view sql);

  private:
    class Stmt;
    friend class Stmt;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    void EnsureConnected();

    std::string url_;
    PGconn* conn_ = nullptr;
    int changes_ = 0;
    bool inTransaction_ = false;
    int nextName_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Stmt>, Hash, std::equal_to<>> cache_;
};

// Throws DbError for a failed result (frees it), classifying conflicts as retryable.
void CheckResult(PGresult* result, PGconn* conn, const char* what);

}  // namespace quorvelle::server
