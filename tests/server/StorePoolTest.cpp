// The store's interface itself, on both engines: a read scope lends one connection and one
// snapshot to a call and still sees the writes made inside it; statements run later are part of
// their job (a failure undoes the whole job); a statement sent early is read after others; a
// reading call's session check decides its answer whatever the call found; a store from before
// the played flag finds its players again after the migration; writers that arrive together
// each get their own job's outcome; an event thread's kept read transaction is given up as
// soon as a write commits.
#include "ServerFixture.h"
#include "server/DatabasePool.h"
#include "server/Schema.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace quorvelle::server::test {
namespace {

class StorePoolTest : public ServerFixture {
  protected:
    // A store of its own over the test's database (the server's keeps running beside it).
    std::unique_ptr<DatabasePool> OpenOwnStore() {
        StoreSettings settings;
        settings.database = database_;
        settings.sqliteFile = dataDir_ / "server" / "quorvelle.sqlite";
        settings.connections = 4;
        return OpenStore(settings);
    }
    static std::int64_t CoinsIn(DatabasePool& store, std::int64_t userId) {
        auto db = store.Acquire();
        auto st = db->Prepare("SELECT coins FROM users WHERE id = ?1");
        st.BindAll(userId);
        return st.Step() ? st.Int(0) : -1;
    }
};

TEST_F(StorePoolTest, AReadScopeLendsOneConnectionAndSeesItsOwnWrites) {
    const Player p = Guest("scope");
    auto store = OpenOwnStore();
    DatabasePool::ReadScope scope(*store);
    auto first = store->Acquire();
    auto second = store->Acquire();
    EXPECT_EQ(&*first, &*second) << "the scope's connection, lent twice";
    EXPECT_EQ(CoinsIn(*store, p.id), 1000);
    store->Write(first, [&](WriteTransaction& tx) {
        tx.db().Prepare("UPDATE users SET coins = 777 WHERE id = ?1").BindAll(p.id).Run();
        tx.Commit();
    });
    // Not the snapshot from before the write: the scope's reads start again after it.
    EXPECT_EQ(CoinsIn(*store, p.id), 777);
}

TEST_F(StorePoolTest, AStatementRunLaterThatFailsUndoesItsWholeJob) {
    const Player p = Guest("later");
    auto store = OpenOwnStore();
    auto db = store->Acquire();
    EXPECT_THROW(
        store->Write(
            db,
            [&](WriteTransaction& tx) {
                tx.db().Prepare("UPDATE users SET coins = 5 WHERE id = ?1").BindAll(p.id).Run();
                // A ledger row below zero breaks the schema's check.
                tx.db()
                    .Prepare(
                        "INSERT INTO ledger (user_id, kind, amount, "
                        "balance_after, created_at) "
                        "VALUES (?1, 'adjust', -1, -1, 0)")
                    .BindAll(p.id)
                    .RunLater();
                tx.Commit();
            }),
        DbError);
    EXPECT_EQ(CoinsIn(*store, p.id), 1000);
    EXPECT_EQ(LedgerSum(p.id), 1000);
    // The connection is fine afterwards.
    store->Write(db, [&](WriteTransaction& tx) {
        tx.db().Prepare("UPDATE users SET coins = 6 WHERE id = ?1").BindAll(p.id).RunLater();
        tx.Commit();
    });
    EXPECT_EQ(CoinsIn(*store, p.id), 6);
}

TEST_F(StorePoolTest, AStatementSentEarlyIsReadAfterTheOnesSentAfterIt) {
    const Player a = Guest("early-a");
    const Player b = Guest("early-b");
    auto store = OpenOwnStore();
    auto db = store->Acquire();
    auto early = db->Prepare("SELECT coins FROM users WHERE id = ?1");
    early.BindAll(a.id);
    early.SendEarly();
    {
        auto next = db->Prepare("SELECT name FROM users WHERE id = ?1");
        next.BindAll(b.id);
        ASSERT_TRUE(next.Step());
        EXPECT_EQ(next.Text(0), "Guest " + std::to_string(b.id));
    }
    ASSERT_TRUE(early.Step());
    EXPECT_EQ(early.Int(0), 1000);
    EXPECT_FALSE(early.Step());
}

TEST_F(StorePoolTest, AReadingCallWithADeadSessionIs204WhateverItFound) {
    const Player p = Guest("reader");
    const Player dead{p.id, "00112233445566778899aabbccddeeff"};
    EXPECT_EQ(As(p, "user.getDetail", {{"other_user_id", "999999"}})["responseCode"], 211);
    EXPECT_EQ(As(dead, "user.getDetail", {{"other_user_id", "999999"}})["responseCode"], 204);
    const Json other = As(dead, "user.getDetail", {{"other_user_id", std::to_string(p.id)}});
    EXPECT_EQ(other["responseCode"], 204);
    EXPECT_EQ(other["responseMsg"], Json::object());
    EXPECT_EQ(As(dead, "notification.get")["responseCode"], 204);
}

TEST_F(StorePoolTest, PlayersOfAnOlderStoreAreRandomOpponentsAfterTheMigration) {
    const Player me = Guest("me");
    const Player active = Guest("active");
    CompleteLevels(active, 1, 2);
    StopServer();
    {
        // Back to the schema before the flag: the count of levels indexed, no flag.
        auto store = OpenOwnStore();
        auto db = store->Acquire();
        const bool sqlite = store->engine() == Database::Engine::kSqlite;
        store->Write(db, [&](WriteTransaction& tx) {
            for (const char* sql :
                 {"DROP INDEX users_played", "ALTER TABLE users DROP COLUMN has_played",
                  "CREATE INDEX users_levels ON users(levels_completed)",
                  sqlite ? "PRAGMA user_version = 3"
                         : "DELETE FROM schema_version WHERE version = 4"})
                tx.db().Prepare(sql).Run();
            tx.Commit();
        });
    }
    StartServer(BaseOptions());
    EXPECT_EQ(StoredSchemaVersion(), SchemaVersion());
    const Json r = As(me, "user.getRandom");
    ASSERT_EQ(r["responseCode"], 1) << r.dump();
    EXPECT_EQ(r["responseMsg"]["user_id"], active.id);
    EXPECT_EQ(As(active, "user.getRandom")["responseCode"], 253);
}

TEST_F(StorePoolTest, ConcurrentWritersEachGetTheirOwnJobsOutcome) {
    // Writers that arrive together share a commit written by one of them: each still sees only
    // its own job's outcome, a failing job undoes only itself, and each writer's read scope
    // reads its own write afterwards.
    const Player p = Guest("writers");
    auto store = OpenOwnStore();
    constexpr int kThreads = 8, kJobs = 40;
    std::atomic<int> kept{0}, wrong{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            DatabasePool::ReadScope scope(*store);
            for (int j = 0; j < kJobs; ++j) {
                const bool fails = (t + j) % 3 == 0;
                const std::int64_t before = CoinsIn(*store, p.id);
                auto db = store->Acquire();
                try {
                    store->Write(db, [&](WriteTransaction& tx) {
                        tx.db()
                            .Prepare("UPDATE users SET coins = coins + 1 WHERE id = ?1")
                            .BindAll(p.id)
                            .Run();
                        if (fails) throw std::runtime_error("job " + std::to_string(j));
                        tx.Commit();
                    });
                    ++kept;
                    // Read through the same scope: the write is there.
                    if (fails || CoinsIn(*store, p.id) <= before) ++wrong;
                } catch (const std::runtime_error& e) {
                    if (!fails || e.what() != "job " + std::to_string(j)) ++wrong;
                }
            }
        });
    }
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kept, kThreads * kJobs - (kThreads * kJobs + 2) / 3);
    EXPECT_EQ(CoinsIn(*store, p.id), 1000 + kept);
}

TEST_F(StorePoolTest, AKeptReadTransactionIsTakenOverOnlyWhileNothingCommitted) {
    const Player p = Guest("kept");
    auto store = OpenOwnStore();
    // One reading call of an event thread: its coins, and whether ending the kept transaction
    // fell to it.
    auto call = [&] {
        DatabasePool::KeepReads keep(*store);
        std::int64_t coins = 0;
        {
            const DatabasePool::ReadScope scope(*store);
            coins = CoinsIn(*store, p.id);
        }
        return std::pair{coins, keep.EndIsOurs()};
    };
    auto setCoins = [&](DatabasePool& through, int coins) {
        auto db = through.Acquire();
        through.Write(db, [&](WriteTransaction& tx) {
            tx.db().Prepare("UPDATE users SET coins = ?1 WHERE id = ?2").BindAll(coins, p.id).Run();
            tx.Commit();
        });
    };
    using Answer = std::pair<std::int64_t, bool>;
    EXPECT_EQ(call(), Answer(1000, true));
    EXPECT_EQ(call(), Answer(1000, false)) << "one end per transaction";
    // A commit of this store on another thread: the next call reads after it.
    std::thread([&] { setCoins(*store, 1234); }).join();
    EXPECT_EQ(call().first, 1234);
    std::int64_t latest = 1234;
    if (store->engine() == Database::Engine::kSqlite) {
        // A writer this store does not see (another process, say) is read once the kept
        // transaction has ended.
        auto other = OpenOwnStore();
        setCoins(*other, 4321);
        latest = 4321;
        EXPECT_EQ(call().first, 1234) << "the kept snapshot";
    }
    DatabasePool::EndKeptRead();
    EXPECT_EQ(call(), Answer(latest, true));
    DatabasePool::EndKeptRead();
}

}  // namespace
}  // namespace quorvelle::server::test
