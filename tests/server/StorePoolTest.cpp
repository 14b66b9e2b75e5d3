// The store's interface itself, on both engines: a read scope lends one connection and one
// snapshot to a call and still sees the writes made inside it; statements run later are part of
// their job (a failure undoes the whole job); a statement sent early is read after others; a
// reading call's session check decides its answer whatever the call found; a store from before
// the played flag finds its players again after the migration; writers that arrive together
// each get their own job's outcome; an event thread's kept read transaction is given up as
// soon as a write commits; calls run on the writer thread join its transaction and are answered
// after the commit, each batch's answers handed to a thread in one go, and work that holds a
// lock around its writes never deadlocks with them.
#include "ServerFixture.h"
#include "server/DatabasePool.h"
#include "server/HandOff.h"
#include "server/Schema.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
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
    // One more coin for `userId`, inside a write job.
    static void AddCoin(WriteTransaction& tx, std::int64_t userId) {
        tx.db().Prepare("UPDATE users SET coins = coins + 1 WHERE id = ?1").BindAll(userId).Run();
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
    // Writers that arrive together share a commit: each still sees only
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
                        AddCoin(tx, p.id);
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

TEST_F(StorePoolTest, CallsOnTheWriterJoinItsTransactionAndAreAnsweredAfterTheCommit) {
    // What the front end does with a writing request: the whole call runs on the writer, its
    // write jobs in the batch's transaction (a failing one undoes only itself), its reads through
    // that transaction, and its answer goes out only once the batch has committed.
    const Player p = Guest("calls");
    auto store = OpenOwnStore();
    if (!store->Submit([] { return DatabasePool::Finish{}; })) {
        ASSERT_NE(store->engine(), Database::Engine::kSqlite) << "SQLite has a writer thread";
        GTEST_SKIP() << "no writer thread on this store: requests run on workers";
    }
    constexpr int kThreads = 4, kCalls = 50;
    std::atomic<int> kept{0}, wrong{0}, answered{0}, uncommitted{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            for (int c = 0; c < kCalls; ++c) {
                const bool fails = (t + c) % 4 == 0;
                const bool queued = store->Submit([&, fails]() -> DatabasePool::Finish {
                    const std::int64_t before = CoinsIn(*store, p.id);
                    auto db = store->Acquire();
                    try {
                        store->Write(db, [&](WriteTransaction& tx) {
                            AddCoin(tx, p.id);
                            if (fails) throw std::runtime_error("refused");
                            tx.Commit();
                        });
                        ++kept;
                    } catch (const std::runtime_error&) {
                        if (!fails) ++wrong;
                    }
                    // Read before the commit, through the batch's transaction.
                    if (CoinsIn(*store, p.id) != before + (fails ? 0 : 1)) ++wrong;
                    return [&](bool committed) {
                        if (!committed) ++uncommitted;
                        ++answered;
                    };
                });
                if (!queued) ++wrong;
            }
        });
    }
    for (auto& s : submitters)
        s.join();
    store->AwaitCalls();
    EXPECT_EQ(answered, kThreads * kCalls);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(uncommitted, 0);
    EXPECT_EQ(kept, kThreads * kCalls - kThreads * kCalls / 4);
    EXPECT_EQ(CoinsIn(*store, p.id), 1000 + kept) << "committed, and read by another connection";
}

TEST_F(StorePoolTest, TheAnswersOfABatchOfCallsAreHandedOverTogetherInOrder) {
    const Player p = Guest("one hand-over");
    auto store = OpenOwnStore();
    if (store->engine() != Database::Engine::kSqlite) GTEST_SKIP() << "no writer thread";
    // Stands for an event thread: counts how often it is woken, and what it is given.
    struct Counting final : HandOffTarget {
        void Run(std::function<void()> piece) override {
            ++wakeUps;
            piece();
        }
        int wakeUps = 0;
    } eventThread;
    std::vector<int> answered;  // touched on the writer only, read after AwaitCalls
    std::atomic<bool> holding{false};
    ASSERT_TRUE(store->Submit([&]() -> DatabasePool::Finish {
        holding = true;  // holds the writer while the next calls queue up behind it
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return {};
    }));
    while (!holding)
        std::this_thread::yield();
    constexpr int kCalls = 5;
    for (int i = 0; i < kCalls; ++i)
        ASSERT_TRUE(store->Submit([&, i]() -> DatabasePool::Finish {
            auto db = store->Acquire();
            store->Write(db, [&](WriteTransaction& tx) {
                AddCoin(tx, p.id);
                tx.Commit();
            });
            return [&, i](bool committed) {
                EXPECT_TRUE(committed);
                HandOffBatch::Hand(eventThread, [&answered, i] { answered.push_back(i); });
            };
        }));
    store->AwaitCalls();
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(eventThread.wakeUps, 1) << "the five calls shared one commit and one hand-over";
    EXPECT_EQ(CoinsIn(*store, p.id), 1000 + kCalls);
}

TEST_F(StorePoolTest, ABatchWhoseCommitFailsAnswersEachOfItsCallsAsNotCommitted) {
    const Player p = Guest("failed batch");
    auto store = OpenOwnStore();
    if (store->engine() != Database::Engine::kSqlite) GTEST_SKIP() << "no writer thread";
    std::vector<int> told;  // per call: -1 not yet, 0 not committed, 1 committed
    std::mutex toldMutex;
    auto call = [&](int index, bool breaksTheCommit) {
        return [&, index, breaksTheCommit]() -> DatabasePool::Finish {
            auto db = store->Acquire();
            store->Write(db, [&](WriteTransaction& tx) {
                AddCoin(tx, p.id);
                if (breaksTheCommit) {
                    // Accepted by its savepoint, refused by the commit: a ledger row of nobody,
                    // its check put off until then.
                    tx.db().Prepare("PRAGMA defer_foreign_keys = ON").Run();
                    tx.db()
                        .Prepare(
                            "INSERT INTO ledger (user_id, kind, amount, balance_after, "
                            "created_at) VALUES (-42, 'adjust', 1, 1, 0)")
                        .Run();
                }
                tx.Commit();
            });
            return [&, index](bool committed) {
                const std::lock_guard lock(toldMutex);
                told[index] = committed ? 1 : 0;
            };
        };
    };
    told.assign(4, -1);
    // The first call holds the writer while the next two queue up behind it: one batch.
    std::atomic<bool> holding{false};
    ASSERT_TRUE(store->Submit([&]() -> DatabasePool::Finish {
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return {};
    }));
    while (!holding)
        std::this_thread::yield();
    ASSERT_TRUE(store->Submit(call(0, false)));
    ASSERT_TRUE(store->Submit(call(1, true)));
    ASSERT_TRUE(store->Submit(call(2, false)));
    store->AwaitCalls();
    EXPECT_EQ(told, (std::vector<int>{0, 0, 0, -1})) << "the whole batch, told so";
    EXPECT_EQ(CoinsIn(*store, p.id), 1000) << "nothing of it kept";
    // The writer goes on.
    ASSERT_TRUE(store->Submit(call(3, false)));
    store->AwaitCalls();
    EXPECT_EQ(told[3], 1);
    EXPECT_EQ(CoinsIn(*store, p.id), 1001);
}

TEST_F(StorePoolTest, WorkHoldingALockAroundItsWritesNeverDeadlocksWithCallsOnTheWriter) {
    // The challenge sweep's shape: a lock held around a write job, taken both by calls on the
    // writer and by other threads (an event thread's reading call). Held by a thread that waits
    // for the writer while a call on the writer waits for it, nothing would move again; through
    // OnWriter the lock is only ever taken where the write runs.
    const Player p = Guest("sweeps");
    auto store = OpenOwnStore();
    std::mutex sweepLock;
    std::atomic<int> sweeps{0};
    auto sweep = [&] {
        store->OnWriter([&] {
            const std::lock_guard hold(sweepLock);
            auto db = store->Acquire();
            store->Write(db, [&](WriteTransaction& tx) {
                AddCoin(tx, p.id);
                tx.Commit();
            });
            ++sweeps;
        });
    };
    auto done = std::async(std::launch::async, [&] {
        constexpr int kRounds = 200;
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t)
            readers.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i)
                    sweep();
            });
        for (int i = 0; i < kRounds; ++i)
            store->Submit([&]() -> DatabasePool::Finish {
                sweep();
                return {};
            });
        for (auto& r : readers)
            r.join();
        store->AwaitCalls();
    });
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fputs("deadlocked: a sweep waits for the writer while the writer waits for it\n",
                   stderr);
        std::_Exit(1);  // the stuck threads cannot be joined
    }
    done.get();
    const bool writer = store->engine() == Database::Engine::kSqlite;
    EXPECT_EQ(sweeps, writer ? 800 : 600) << "every sweep ran (calls only with a writer thread)";
    EXPECT_EQ(CoinsIn(*store, p.id), 1000 + sweeps);
}

}  // namespace
}  // namespace quorvelle::server::test
