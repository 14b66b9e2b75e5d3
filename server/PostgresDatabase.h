// One PostgreSQL connection (libpq) with its cache of prepared statements: the PostgreSQL side
// of Database. Placeholders "?N" are sent as "$N"; values travel as text (BLOBs as binary), so
// the server infers each parameter's type from the statement. A connection that broke (the
// database restarted) is re-established on the next Prepare(). Statements that need not wait for
// their answer (Statement::SendEarly, RunLater, ExecLater) travel in pipeline mode together with
// the next one that does, so that a call costs fewer round trips.
#pragma once

#include "server/Database.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Runs SQL text of the server's own (schema, transaction control), never request data;
    // statements waiting in the pipeline go with it, and their first failure is thrown.
    void Exec(const std::string& sql);
    // Sends such SQL with the next statement or command of this connection (a job's BEGIN).
    void ExecLater(const std::string& sql);
    // Reads whatever is still in the pipeline and forgets its failures (before a ROLLBACK).
    void Discard();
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
    // Pipeline mode: statements and commands sent without waiting, read in order by Flush() in
    // one round trip with whatever forced it. A statement's rows go to its Stmt; a command (or
    // a statement run later) is only checked. The first failure waits in pipelineError_ for the
    // caller that forced the flush.
    void SendPrepared(Stmt& stmt, bool keepRows);
    void SendCommand(const std::string& sql);
    void Flush();
    void ReadSyncPoint();
    void ThrowPipelineError();

    struct Pending {
        Stmt* rowsTo;       // nullptr: only checked
        bool sync = false;  // a sync point, not a query
    };
    std::vector<Pending> pending_;
    std::optional<DbError> pipelineError_;

    std::string url_;
    PGconn* conn_ = nullptr;
    int changes_ = 0;
    bool inTransaction_ = false;
    int nextName_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Stmt>, Hash, std::equal_to<>> cache_;
};

// Throws DbError for a failed result (frees it), classifying conflicts as retryable.
void CheckResult(PGresult* result, PGconn* conn, const char* what);
// The DbError of a failed result (which stays the caller's to free).
DbError ResultError(PGresult* result, PGconn* conn, const char* what);

}  // namespace quorvelle::server
