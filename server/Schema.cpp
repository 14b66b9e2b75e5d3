// Schema scripts. Append new scripts; never edit one that has shipped.
#include "server/Schema.h"

#include <iterator>
#include <string>

namespace quorvelle::server {
namespace {

const char* const kMigrations[] = {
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
};

}  // namespace

int SchemaVersion() {
    return static_cast<int>(std::size(kMigrations));
}

void MigrateSchema(Database& db) {
    int version = 0;
    {
        auto st = db.Prepare("PRAGMA user_version");
        if (st.Step()) version = static_cast<int>(st.Int(0));
    }
    if (version > SchemaVersion())
        throw std::runtime_error("the database was written by a newer server (schema " +
                                 std::to_string(version) + ")");
    for (int v = version; v < SchemaVersion(); ++v) {
        db.Exec("BEGIN IMMEDIATE");
        try {
            db.Exec(kMigrations[v]);
            const std::string bump = "PRAGMA user_version=" + std::to_string(v + 1);
            db.Exec(bump.c_str());
            db.Exec("COMMIT");
        } catch (...) {
            db.Exec("ROLLBACK");
            throw;
        }
    }
}

}  // namespace quorvelle::server
