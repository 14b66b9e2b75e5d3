// SQLite connection and statement wrappers.
#include "server/SqliteDatabase.h"

#include "server/CoalescedWalVfs.h"

namespace quorvelle::server {
namespace {

// SQLite's word for a file that is there but is no sound database.
bool IsDamage(int rc) {
    // Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT. Comparing rc itself would miss such variants.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Must run right after the failed call, because sqlite3_errmsg describes the latest call on the
// connection. The error keeps the full code, with separate flags for a lock conflict and for
// damage; SQLITE_BUSY_SNAPSHOT (517) counts as busy, since its low byte is 5.
[[noreturn]] void Fail(sqlite3* db, int rc, const char* what) {
    const int primary = rc & 0xff;
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc,
                  primary == SQLITE_BUSY || primary == SQLITE_LOCKED, IsDamage(rc));
}

}  // namespace

// One compiled statement, owned by the connection's cache and reused for the same SQL text. Bind
// indexes count from 1, column indexes from 0.
class SqliteDatabase::Stmt final : public StatementImpl {
  public:
    Stmt(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Stmt() override { sqlite3_finalize(stmt_); }

    void Reset() override { sqlite3_reset(stmt_); }
    void BindInt(int index, std::int64_t value) override {
        Check(sqlite3_bind_int64(stmt_, index, value));
    }
    void BindText(int index, std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view need
        // not live until Step.
        Check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    }
    void BindBlob(int index, std::string_view value) override {
        Check(sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT));
    }
    void BindNull(int index) override { Check(sqlite3_bind_null(stmt_, index)); }
    bool Step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, rc, "step");
    }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const override {
        // The order matters: sqlite3_column_text may convert the value to UTF-8, and
        // sqlite3_column_bytes then gives the length of that result. Using the length keeps
        // embedded zero bytes.
        const auto* p = sqlite3_column_text(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }
    std::string Bytes(int column) const override {
        // A zero-length blob gives a null pointer just as SQL NULL does, so both become an empty
        // string; IsNull tells them apart.
        const void* p = sqlite3_column_blob(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }
    bool IsNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    void Finish() override {
        // A statement left in mid-result keeps its read transaction open, which would hold an old
        // snapshot. Reset alone keeps the bound values, so they are cleared separately.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
    // Without memory statistics SQLite takes no global mutex per allocation. This only works
    // before SQLite is first used in the process; later it is refused, which is harmless.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    // NOMUTEX leaves out SQLite's lock on the connection: two threads must not use this object at
    // the same time.
    const int rc = sqlite3_open_v2(file.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   CoalescedWalVfsName());
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; the text is copied first.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open database " + file.string() + ": " + message, rc);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        // The first statement reads the file: one that is no database fails here.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // SQLite keeps this setting per connection, so it has to be set on each open.
        Exec("PRAGMA foreign_keys=ON");
        Exec("PRAGMA temp_store=MEMORY");
    } catch (...) {
        sqlite3_close(db_);  // a constructor that throws runs no destructor
        db_ = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    // Statements must be finalized first: sqlite3_close refuses with SQLITE_BUSY while one
    // remains, and the members are destroyed only after this body.
    cache_.clear();
    sqlite3_close(db_);
}

Statement SqliteDatabase::Prepare(std::string_view sql) {
    // The key is the exact SQL text. Two overlapping uses of one text share a single cursor and
    // its bindings, so one must end before the next begins.
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(db_, rc, "prepare");
        it = cache_.emplace(std::string(sql), std::make_unique<Stmt>(db_, stmt)).first;
    }
    return Statement(*it->second);
}

void SqliteDatabase::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message belongs to SQLite and is copied before it is freed; it may be null, which
        // sqlite3_free accepts.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DbError(std::string("exec: ") + message, rc, false, IsDamage(rc));
    }
}

void SqliteDatabase::BeginRead() {
    // Deferred: the snapshot is taken by the first read.
    Prepare("BEGIN").Run();
}

void SqliteDatabase::EndRead() {
    // Some errors make SQLite roll back by itself, and a COMMIT with no open transaction would
    // fail.
    if (!sqlite3_get_autocommit(db_)) Prepare("COMMIT").Run();
}

std::int64_t SqliteDatabase::LastInsertId() {
    return sqlite3_last_insert_rowid(db_);
}

// Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, so read it before the
// next write.
int SqliteDatabase::Changes() const {
    return sqlite3_changes(db_);
}

}  // namespace quorvelle::server
