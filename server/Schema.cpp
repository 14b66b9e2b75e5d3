// Schema scripts, one list per engine, script N of each making the same change. Append new
// scripts to both lists; never edit one that has shipped.
#include "server/Schema.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace quorvelle::server {
namespace {

// Holds the schema of each engine as an ordered list of SQL scripts and brings a database up to
// date by running those it has not had yet. A script's position is its identity: the entry at
// index v takes the schema from version v to v + 1, and the list's length is the current version.
// MigrateSqlite and MigratePostgres count alike but keep their books differently: SQLite stores
// the number in the database file and commits after each script, while PostgreSQL adds rows to
// schema_version and commits once for the whole run. Both refuse a database whose version exceeds
// the list.
const char* const kSqliteMigrations[] = {
    // 1: accounts, coins and their ledger, progress, challenges, notifications, development
    // social network and push channel, ads, wallet, regions.
    R"sql(
CREATE TABLE users (
    id               INTEGER PRIMARY KEY,
    device_token     TEXT UNIQUE,
    social_id        INTEGER UNIQUE,
    name             TEXT NOT NULL,
    coins            INTEGER NOT NULL CHECK (coins >= 0),
    token_hash       TEXT,
    android_token    TEXT,
    ios_token        TEXT,
    picture_version  INTEGER NOT NULL DEFAULT 0,
    difficulty_level INTEGER NOT NULL DEFAULT 1,
    theme            INTEGER NOT NULL DEFAULT 1,
    played           INTEGER NOT NULL DEFAULT 0,
    won              INTEGER NOT NULL DEFAULT 0,
    lost             INTEGER NOT NULL DEFAULT 0,
    draw             INTEGER NOT NULL DEFAULT 0,
    levels_completed INTEGER NOT NULL DEFAULT 0,
    last_daily_day   INTEGER NOT NULL DEFAULT -1,
    last_video_at    INTEGER,
    bonus_offers     INTEGER NOT NULL DEFAULT 0,
    created_at       INTEGER NOT NULL
);
CREATE INDEX users_android_token ON users(android_token);
CREATE INDEX users_levels ON users(levels_completed);

CREATE TABLE ledger (
    id            INTEGER PRIMARY KEY,
    user_id       INTEGER NOT NULL REFERENCES users(id),
    kind          TEXT NOT NULL,
    amount        INTEGER NOT NULL,
    balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
    created_at    INTEGER NOT NULL,
    challenge_id  INTEGER
);
CREATE INDEX ledger_user ON ledger(user_id);

CREATE TABLE progress (
    id           INTEGER PRIMARY KEY,
    user_id      INTEGER NOT NULL REFERENCES users(id),
    topic_id     INTEGER NOT NULL,
    mode         INTEGER NOT NULL,
    level        INTEGER NOT NULL,
    completed_at INTEGER NOT NULL,
    UNIQUE (user_id, topic_id, mode, level)
);

CREATE TABLE challenges (
    id               INTEGER PRIMARY KEY,
    challenger_id    INTEGER NOT NULL REFERENCES users(id),
    opponent_id      INTEGER NOT NULL REFERENCES users(id),
    wager            INTEGER NOT NULL,
    challenge_time   INTEGER NOT NULL,
    topic_id         INTEGER NOT NULL,
    puzzle_id        INTEGER NOT NULL,
    difficulty_level INTEGER NOT NULL,
    type             INTEGER NOT NULL,
    status           INTEGER NOT NULL,
    created_at       INTEGER NOT NULL,
    accepted_at      INTEGER,
    deadline         INTEGER,
    game_time        INTEGER,
    winner_id        INTEGER NOT NULL DEFAULT 0,
    settled_at       INTEGER
);
CREATE INDEX challenges_due ON challenges(status, deadline);
CREATE INDEX challenges_challenger ON challenges(challenger_id, type, status);

CREATE TABLE notifications (
    id            INTEGER PRIMARY KEY,
    user_id       INTEGER NOT NULL REFERENCES users(id),
    type          INTEGER NOT NULL,
    challenge_id  INTEGER NOT NULL REFERENCES challenges(id),
    other_user_id INTEGER NOT NULL,
    message       TEXT NOT NULL,
    created_at    INTEGER NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, id);

CREATE TABLE social_identities (
    id         INTEGER PRIMARY KEY,
    name       TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE TABLE social_tokens (
    token_hash  TEXT PRIMARY KEY,
    identity_id INTEGER NOT NULL REFERENCES social_identities(id),
    created_at  INTEGER NOT NULL
);
CREATE TABLE push_tokens (
    token      TEXT PRIMARY KEY,
    created_at INTEGER NOT NULL
);
CREATE TABLE social_friend_lists (
    user_id   INTEGER NOT NULL REFERENCES users(id),
    social_id INTEGER NOT NULL,
    PRIMARY KEY (user_id, social_id)
);

CREATE TABLE ad_events (
    ad_id INTEGER NOT NULL,
    kind  INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (ad_id, kind)
);
CREATE TABLE ad_plays (
    id         INTEGER PRIMARY KEY,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL
);

CREATE TABLE wallet_transfers (
    id         INTEGER PRIMARY KEY,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    coins      INTEGER NOT NULL,
    amount     INTEGER NOT NULL,
    email      TEXT NOT NULL,
    mobile     TEXT NOT NULL,
    type       INTEGER NOT NULL,
    status     TEXT NOT NULL,
    created_at INTEGER NOT NULL
);

CREATE TABLE regions (
    id               INTEGER PRIMARY KEY,
    name             TEXT NOT NULL UNIQUE COLLATE NOCASE,
    ad_found         INTEGER NOT NULL,
    ad_found_message TEXT NOT NULL
);
INSERT INTO regions (name, ad_found, ad_found_message) VALUES
    ('Delhi', 0, 'No ads in your region yet'),
    ('Maharashtra', 0, 'No ads in your region yet'),
    ('Karnataka', 0, 'No ads in your region yet'),
    ('Tamil Nadu', 0, 'No ads in your region yet'),
    ('West Bengal', 0, 'No ads in your region yet');
)sql",
    // 2: the development store's sales, and the receipts coin.update has credited (each once).
    R"sql(
CREATE TABLE store_sales (
    transaction_id TEXT PRIMARY KEY,
    store_user     TEXT NOT NULL,
    account        INTEGER NOT NULL,
    product_id     TEXT NOT NULL,
    receipt        TEXT NOT NULL,
    created_at     INTEGER NOT NULL,
    consumed_at    INTEGER
);
CREATE INDEX store_sales_open ON store_sales(store_user, consumed_at);

CREATE TABLE store_receipts (
    transaction_id TEXT PRIMARY KEY,
    user_id        INTEGER NOT NULL REFERENCES users(id),
    product_id     TEXT NOT NULL,
    coins          INTEGER NOT NULL,
    credited_at    INTEGER NOT NULL
);
)sql",
    // 3: push messages waiting for their device (several processes share the queue), and
    // profile pictures in the store instead of one machine's disk.
    R"sql(
CREATE TABLE push_messages (
    id         INTEGER PRIMARY KEY,
    token      TEXT NOT NULL,
    body       TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX push_messages_token ON push_messages(token, id);
CREATE TABLE pictures (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    version INTEGER NOT NULL,
    png     BLOB NOT NULL
);
)sql",
    // 4: whether a user has completed a level at all, indexed instead of the count of levels,
    // so that a completion changes no index entry of the user's row.
    R"sql(
ALTER TABLE users ADD COLUMN has_played INTEGER NOT NULL DEFAULT 0;
UPDATE users SET has_played = 1 WHERE levels_completed > 0;
DROP INDEX users_levels;
CREATE INDEX users_played ON users(id) WHERE has_played = 1;
)sql",
};

// The same tables in PostgreSQL's dialect: BIGINT for 64-bit integers, BYTEA for BLOB, and
// identity columns where SQLite numbers an INTEGER PRIMARY KEY by itself. An insert may supply its
// own id, but that does not advance the identity sequence. Region names are unique regardless of
// case through an index on lower(name), so a lookup must compare lower(name) to ignore case and
// use that index; in SQLite the column's NOCASE collation does this for a plain comparison. In
// both engines users_played is a partial index, which serves only queries whose condition implies
// has_played = 1.
const char* const kPostgresMigrations[] = {
    // 1: accounts, coins and their ledger, progress, challenges, notifications, development
    // social network and push channel, ads, wallet, regions.
    R"sql(
CREATE TABLE users (
    id               BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    device_token     TEXT UNIQUE,
    social_id        BIGINT UNIQUE,
    name             TEXT NOT NULL,
    coins            BIGINT NOT NULL CHECK (coins >= 0),
    token_hash       TEXT,
    android_token    TEXT,
    ios_token        TEXT,
    picture_version  BIGINT NOT NULL DEFAULT 0,
    difficulty_level BIGINT NOT NULL DEFAULT 1,
    theme            BIGINT NOT NULL DEFAULT 1,
    played           BIGINT NOT NULL DEFAULT 0,
    won              BIGINT NOT NULL DEFAULT 0,
    lost             BIGINT NOT NULL DEFAULT 0,
    draw             BIGINT NOT NULL DEFAULT 0,
    levels_completed BIGINT NOT NULL DEFAULT 0,
    last_daily_day   BIGINT NOT NULL DEFAULT -1,
    last_video_at    BIGINT,
    bonus_offers     BIGINT NOT NULL DEFAULT 0,
    created_at       BIGINT NOT NULL
);
CREATE INDEX users_android_token ON users(android_token);
CREATE INDEX users_levels ON users(levels_completed);

CREATE TABLE ledger (
    id            BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    user_id       BIGINT NOT NULL REFERENCES users(id),
    kind          TEXT NOT NULL,
    amount        BIGINT NOT NULL,
    balance_after BIGINT NOT NULL CHECK (balance_after >= 0),
    created_at    BIGINT NOT NULL,
    challenge_id  BIGINT
);
CREATE INDEX ledger_user ON ledger(user_id);

CREATE TABLE progress (
    id           BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    user_id      BIGINT NOT NULL REFERENCES users(id),
    topic_id     BIGINT NOT NULL,
    mode         BIGINT NOT NULL,
    level        BIGINT NOT NULL,
    completed_at BIGINT NOT NULL,
    UNIQUE (user_id, topic_id, mode, level)
);

CREATE TABLE challenges (
    id               BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    challenger_id    BIGINT NOT NULL REFERENCES users(id),
    opponent_id      BIGINT NOT NULL REFERENCES users(id),
    wager            BIGINT NOT NULL,
    challenge_time   BIGINT NOT NULL,
    topic_id         BIGINT NOT NULL,
    puzzle_id        BIGINT NOT NULL,
    difficulty_level BIGINT NOT NULL,
    type             BIGINT NOT NULL,
    status           BIGINT NOT NULL,
    created_at       BIGINT NOT NULL,
    accepted_at      BIGINT,
    deadline         BIGINT,
    game_time        BIGINT,
    winner_id        BIGINT NOT NULL DEFAULT 0,
    settled_at       BIGINT
);
CREATE INDEX challenges_due ON challenges(status, deadline);
CREATE INDEX challenges_challenger ON challenges(challenger_id, type, status);

CREATE TABLE notifications (
    id            BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    user_id       BIGINT NOT NULL REFERENCES users(id),
    type          BIGINT NOT NULL,
    challenge_id  BIGINT NOT NULL REFERENCES challenges(id),
    other_user_id BIGINT NOT NULL,
    message       TEXT NOT NULL,
    created_at    BIGINT NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, id);

CREATE TABLE social_identities (
    id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name       TEXT NOT NULL UNIQUE,
    created_at BIGINT NOT NULL
);
CREATE TABLE social_tokens (
    token_hash  TEXT PRIMARY KEY,
    identity_id BIGINT NOT NULL REFERENCES social_identities(id),
    created_at  BIGINT NOT NULL
);
CREATE TABLE push_tokens (
    token      TEXT PRIMARY KEY,
    created_at BIGINT NOT NULL
);
CREATE TABLE social_friend_lists (
    user_id   BIGINT NOT NULL REFERENCES users(id),
    social_id BIGINT NOT NULL,
    PRIMARY KEY (user_id, social_id)
);

CREATE TABLE ad_events (
    ad_id BIGINT NOT NULL,
    kind  BIGINT NOT NULL,
    count BIGINT NOT NULL,
    PRIMARY KEY (ad_id, kind)
);
CREATE TABLE ad_plays (
    id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    user_id    BIGINT NOT NULL REFERENCES users(id),
    created_at BIGINT NOT NULL
);

CREATE TABLE wallet_transfers (
    id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    user_id    BIGINT NOT NULL REFERENCES users(id),
    coins      BIGINT NOT NULL,
    amount     BIGINT NOT NULL,
    email      TEXT NOT NULL,
    mobile     TEXT NOT NULL,
    type       BIGINT NOT NULL,
    status     TEXT NOT NULL,
    created_at BIGINT NOT NULL
);

CREATE TABLE regions (
    id               BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name             TEXT NOT NULL,
    ad_found         BIGINT NOT NULL,
    ad_found_message TEXT NOT NULL
);
CREATE UNIQUE INDEX regions_name ON regions(lower(name));
INSERT INTO regions (name, ad_found, ad_found_message) VALUES
    ('Delhi', 0, 'No ads in your region yet'),
    ('Maharashtra', 0, 'No ads in your region yet'),
    ('Karnataka', 0, 'No ads in your region yet'),
    ('Tamil Nadu', 0, 'No ads in your region yet'),
    ('West Bengal', 0, 'No ads in your region yet');
)sql",
    // 2: the development store's sales, and the receipts coin.update has credited (each once).
    R"sql(
CREATE TABLE store_sales (
    transaction_id TEXT PRIMARY KEY,
    store_user     TEXT NOT NULL,
    account        BIGINT NOT NULL,
    product_id     TEXT NOT NULL,
    receipt        TEXT NOT NULL,
    created_at     BIGINT NOT NULL,
    consumed_at    BIGINT
);
CREATE INDEX store_sales_open ON store_sales(store_user, consumed_at);

CREATE TABLE store_receipts (
    transaction_id TEXT PRIMARY KEY,
    user_id        BIGINT NOT NULL REFERENCES users(id),
    product_id     TEXT NOT NULL,
    coins          BIGINT NOT NULL,
    credited_at    BIGINT NOT NULL
);
)sql",
    // 3: push messages waiting for their device (several processes share the queue), and
    // profile pictures in the store instead of one machine's disk.
    R"sql(
CREATE TABLE push_messages (
    id         BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    token      TEXT NOT NULL,
    body       TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX push_messages_token ON push_messages(token, id);
CREATE TABLE pictures (
    user_id BIGINT PRIMARY KEY REFERENCES users(id),
    version BIGINT NOT NULL,
    png     BYTEA NOT NULL
);
)sql",
    // 4: whether a user has completed a level at all, indexed instead of the count of levels,
    // so that a completion changes no index entry of the user's row (and can update it in place).
    R"sql(
ALTER TABLE users ADD COLUMN has_played INTEGER NOT NULL DEFAULT 0;
UPDATE users SET has_played = 1 WHERE levels_completed > 0;
DROP INDEX users_levels;
CREATE INDEX users_played ON users(id) WHERE has_played = 1;
)sql",
};

// Compares only the lengths, so a script added to one list alone stops the build, but two scripts
// that differ in effect do not. MigratePostgres relies on the equal lengths, as its loop is
// bounded by the SQLite count while it indexes the PostgreSQL list.
static_assert(std::size(kSqliteMigrations) == std::size(kPostgresMigrations),
              "every schema script exists for both engines");

}  // namespace

// The version this build expects, which is the number of scripts: four entries give version 4.
// Appending a script raises it without another edit, while removing or reordering entries would
// change what the numbers stored in existing databases mean.
int SchemaVersion() {
    return static_cast<int>(std::size(kSqliteMigrations));
}

// Runs the scripts that `db` lacks, each in a transaction of its own together with its version
// number. If script 4 fails after script 3 was committed, the database stays at version 3 and the
// next start resumes with script 4. Throws when the database is newer than this build or when a
// script fails.
void MigrateSqlite(SqliteDatabase& db) {
    int version = 0;
    {
        // SQLite keeps user_version in the database header, so no table is needed to hold it. The
        // enclosing block destroys the statement before the first migration transaction begins.
        auto st = db.Prepare("PRAGMA user_version");
        // A new database reports 0, which makes the loop below run every script.
        if (st.Step()) version = static_cast<int>(st.Int(0));
    }
    // Checked before anything is written, so a database from a newer server is left as it was.
    // With four scripts a stored 5 throws, while a stored 4 passes and the loop does nothing.
    if (version > SchemaVersion())
        throw std::runtime_error("the database was written by a newer server (schema " +
                                 std::to_string(version) + ")");
    // `v` is both the version the database has now and the index of the next script. From version
    // 2 the loop runs the entries at 2 and 3, which are scripts 3 and 4, and ends at version 4.
    for (int v = version; v < SchemaVersion(); ++v) {
        // IMMEDIATE takes the write lock at once instead of at the first write. The statement
        // stands outside the try block, so a failure to begin does not lead to a ROLLBACK without
        // a transaction.
        db.Exec("BEGIN IMMEDIATE");
        try {
            // One call passes a whole script of several statements. A script must not begin or
            // commit a transaction itself, since it already runs inside this one.
            db.Exec(kSqliteMigrations[v]);
            const std::string bump = "PRAGMA user_version=" + std::to_string(v + 1);
            // user_version is covered by the transaction, so the script and its number are
            // committed or undone together. Without that, a failure between the two would make the
            // next start run the script again on tables that already exist.
            db.Exec(bump.c_str());
            db.Exec("COMMIT");
        } catch (...) {
            // Undoes the statements of the script that had already run, and its version number;
            // scripts committed in earlier rounds stay.
            db.Exec("ROLLBACK");
            // Rethrown so that the caller learns of the failure and does not go on with an
            // outdated schema.
            throw;
        }
    }
}

// Runs all outstanding scripts in a single transaction, which PostgreSQL allows because its schema
// changes can be rolled back. A failure in any script therefore returns the database to the
// version it had before the call, unlike MigrateSqlite, which keeps the scripts that had
// succeeded.
void MigratePostgres(PostgresDatabase& db) {
    db.Exec("BEGIN");
    try {
        // One process migrates; the others wait here and then find nothing left to do.
        db.Exec("SELECT pg_advisory_xact_lock(7281937)");
        // Needed on the first start and without effect later. It comes after the lock because IF
        // NOT EXISTS alone can still fail when two sessions create the same table at once.
        db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
        int version = 0;
        {
            auto st = db.Prepare("SELECT MAX(version) FROM schema_version");
            // MAX over an empty table still returns one row, holding NULL, so the null test is
            // what leaves a new database at version 0.
            if (st.Step() && !st.IsNull(0)) version = static_cast<int>(st.Int(0));
        }
        // Thrown inside the try block, so the handler below ends the transaction and with it
        // releases the lock.
        if (version > SchemaVersion())
            throw std::runtime_error("the database was written by a newer server (schema " +
                                     std::to_string(version) + ")");
        // From version 3 only the entry at index 3 runs, and the row 4 is added; a new database
        // gets the rows 1 to 4.
        for (int v = version; v < SchemaVersion(); ++v) {
            // As the transaction is already open, a script cannot use statements that PostgreSQL
            // refuses inside one, such as CREATE INDEX CONCURRENTLY.
            db.Exec(kPostgresMigrations[v]);
            // Adds a row for each script instead of updating one, which is why the current version
            // is read with MAX. Script numbers start at 1, hence v + 1.
            db.Prepare("INSERT INTO schema_version (version) VALUES (?1)").BindAll(v + 1).Run();
        }
        // Makes the new schema and its version rows visible together and lets the next waiting
        // process continue, which then reads the final version.
        db.Exec("COMMIT");
    } catch (...) {
        // After an error PostgreSQL rejects further statements until the transaction is ended.
        // This also undoes the creation of schema_version if it happened in this run.
        db.Exec("ROLLBACK");
        throw;
    }
}

}  // namespace quorvelle::server
