// The log layer that writes a commit's frames at once: whatever it gathers, every other
// connection reads each commit as soon as it returns, across restarts and cut-backs of the log
// and through transactions too large to gather, and the file stays sound.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "server/CoalescedWalVfs.h"
#include "tests/support/TempFolder.h"

namespace {

using quorvelle::server::CoalescedWalVfsName;

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::string& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  CoalescedWalVfsName()),
                  SQLITE_OK);
    }
    ~Connection() { sqlite3_close(db); }
    void Exec(const std::string& sql) const {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string why = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << why;
    }
    std::int64_t Number(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        std::int64_t value = -1;
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return value;
    }
    std::string Text(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        std::string value;
        if (sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    }
};

TEST(CoalescedWalTest, EveryCommitIsReadAtOnceByAnotherConnectionWhateverTheLogDoes) {
    qvtest::TempFolder folder("qv-wal");
    const std::string file = (folder.path / "store.sqlite").string();
    Connection writer(file);
    writer.Exec(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
        "PRAGMA journal_size_limit=65536;"
        "CREATE TABLE t (id INTEGER PRIMARY KEY, player INTEGER, pad BLOB);"
        "CREATE INDEX t_player ON t(player)");
    Connection reader(file);
    Connection copier(file);  // the background copy's connection

    std::int64_t rows = 0;
    std::int64_t sum = 0;
    for (int commit = 1; commit <= 600; ++commit) {
        // Batches of one to twenty rows, scattered over the index, so that each commit writes
        // a different set of pages, some of them again.
        const int batch = 1 + commit % 20;
        writer.Exec("BEGIN IMMEDIATE");
        for (int i = 0; i < batch; ++i) {
            const int player = (commit * 7919 + i * 104729) % 5000;
            writer.Exec("INSERT INTO t (player, pad) VALUES (" + std::to_string(player) +
                        ", zeroblob(" + std::to_string(100 + (commit * 31 + i) % 900) + "))");
            ++rows;
            sum += player;
        }
        writer.Exec("COMMIT");
        ASSERT_EQ(reader.Number("SELECT COUNT(*) FROM t"), rows) << "commit " << commit;
        ASSERT_EQ(reader.Number("SELECT SUM(player) FROM t"), sum) << "commit " << commit;
        if (commit % 50 == 0)  // the background copy, which leaves the log as it is
            ASSERT_EQ(sqlite3_wal_checkpoint_v2(copier.db, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                nullptr, nullptr),
                      SQLITE_OK);
        if (commit % 120 == 0)  // the writer's restart: the next commit writes over old frames
            ASSERT_EQ(sqlite3_wal_checkpoint_v2(writer.db, nullptr, SQLITE_CHECKPOINT_RESTART,
                                                nullptr, nullptr),
                      SQLITE_OK);
        if (commit == 300)  // the log cut back to nothing by another connection
            ASSERT_EQ(sqlite3_wal_checkpoint_v2(copier.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                nullptr, nullptr),
                      SQLITE_OK);
    }

    // A transaction far larger than any batch spills pages to the log before its commit.
    writer.Exec("PRAGMA cache_size=50");
    writer.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < 3000; ++i)
        writer.Exec("INSERT INTO t (player, pad) VALUES (" + std::to_string(i) +
                    ", zeroblob(4000))");
    writer.Exec("COMMIT");
    rows += 3000;
    sum += 2999 * 3000 / 2;
    EXPECT_EQ(reader.Number("SELECT COUNT(*) FROM t"), rows);
    EXPECT_EQ(reader.Number("SELECT SUM(player) FROM t"), sum);
    EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");

    // And a connection opened afresh, with the system's own file layer, reads the same.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, "SELECT COUNT(*), SUM(player) FROM t", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), rows);
    EXPECT_EQ(sqlite3_column_int64(st, 1), sum);
    sqlite3_finalize(st);
    sqlite3_close(plain);
}

}  // namespace
