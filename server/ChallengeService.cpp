// Challenge life cycle and settlement.
#include "server/ChallengeService.h"

#include "server/ApiRequest.h"
#include "server/CoinLedger.h"
#include "server/Text.h"

#include <algorithm>
#include <vector>

namespace quorvelle::server {

// Carries a wager between two players from invitation to payout, keeping status, coins, counters
// and notifications in step by changing them in one write transaction. Send stores an open
// challenge, Respond accepts or declines it, and Update settles it through Settle, which Sweep
// also uses for challenges whose play time ran out. Each status change is an UPDATE that names the
// expected old status, and the count of changed rows decides who may move the coins. An in-memory
// earliest deadline, lowered by announcements and recomputed by Sweep, lets ExpireDue return
// without touching the database. Start has to run once to subscribe to those announcements.
struct ChallengeService::Row {
    std::int64_t id = 0;
    std::int64_t challenger = 0;
    std::int64_t opponent = 0;
    std::int64_t wager = 0;
    std::int64_t challengeTime = 0;
    std::int64_t topic = 0;
    std::int64_t puzzle = 0;
    std::int64_t acceptedAt = 0;
    int status = 0;
    std::int64_t gameTime = 0;
    bool reported = false;
    std::int64_t winner = 0;
    std::string challengerName;
    std::string opponentName;
};

// Columns are read by position, so the indexes below must follow the SELECT list, where topic,
// puzzle and accept time come after the names. Both joins are inner: a challenge is found only
// while both users exist. When nothing is found, the row is left untouched.
bool ChallengeService::Load(Database& db, std::int64_t id, Row* row) {
    auto st = db.Prepare(
        "SELECT c.id, c.challenger_id, c.opponent_id, c.wager, c.challenge_time, c.status, "
        "c.game_time, c.winner_id, a.name, b.name, c.topic_id, c.puzzle_id, "
        "COALESCE(c.accepted_at, 0) FROM challenges c "
        "JOIN users a ON a.id = c.challenger_id JOIN users b ON b.id = c.opponent_id "
        "WHERE c.id = ?1");
    st.BindAll(id);
    if (!st.Step()) return false;
    row->id = st.Int(0);
    row->challenger = st.Int(1);
    row->opponent = st.Int(2);
    row->wager = st.Int(3);
    row->challengeTime = st.Int(4);
    row->status = static_cast<int>(st.Int(5));
    // A stored game_time of 0 is a draw, so NULL is what marks a challenge nobody has settled yet.
    row->reported = !st.IsNull(6);
    row->gameTime = st.Int(6);
    row->winner = st.Int(7);
    row->challengerName = st.Text(8);
    row->opponentName = st.Text(9);
    row->topic = st.Int(10);
    row->puzzle = st.Int(11);
    row->acceptedAt = st.Int(12);
    return true;
}

std::int64_t ChallengeService::FloorSeconds(std::int64_t topic, std::int64_t puzzle) const {
    // The catalog counts topics from 1 while requests and rows count from 0, hence the + 1; the
    // puzzle index is passed unchanged. A puzzle of 12 words gives a floor of 12 seconds.
    const int words =
        context_.catalog.WordCount(static_cast<int>(topic) + 1, static_cast<int>(puzzle));
    return kSecondsPerWord * words;
}

bool ChallengeService::HasOpenRandomChallenge(Database& db, std::int64_t userId) {
    auto st = db.Prepare(
        "SELECT 1 FROM challenges WHERE challenger_id = ?1 AND type = 2 AND status = 6 LIMIT 1");
    st.BindAll(userId);
    return st.Step();
}

// All parameters are checked before a connection is taken. The row, the stake and the notification
// then share one transaction, so a challenge never exists without its escrowed wager.
ApiReply ChallengeService::Send(const ApiCall& call) {
    const auto& p = call.params;
    const std::int64_t friendId = p.Int("friend_user_id", 1, INT32_MAX);
    const std::int64_t wager = p.Int("coin", 1, INT32_MAX);
    if (wager != 100 && wager != 500 && wager != 1000)
        throw ApiError{code::kInvalid, "coin must be 100, 500 or 1000"};
    const std::int64_t time = p.Seconds("challenge_time", 1, kMaxChallengeSeconds);
    const std::int64_t topic = p.Int("topic_id", 0, PuzzleCatalog::kTopics - 1);
    const std::int64_t puzzle = p.Int("puzzle_id", 0, INT32_MAX);
    // Must come before FloorSeconds, which looks up the word count of this very puzzle.
    if (puzzle >= context_.catalog.LevelCount(static_cast<int>(topic) + 1))
        throw ApiError{code::kInvalid, "puzzle_id is not a puzzle of that topic"};
    if (time < FloorSeconds(topic, puzzle))
        throw ApiError{code::kInvalid, "challenge_time is faster than that puzzle can be solved"};
    const std::int64_t difficulty = p.OptionalInt("difficulty_level", 1, 2).value_or(1);
    const std::int64_t type = p.Int("type", 1, 2);
    if (friendId == call.userId) throw ApiError{code::kInvalid, "cannot challenge yourself"};

    auto db = context_.db->Acquire();
    std::int64_t id = 0;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        std::string challengerName;
        {
            // Checked up front so that an unknown opponent gets its own error and no challenge is
            // stored for it.
            auto st = db->Prepare("SELECT name FROM users WHERE id = ?1");
            st.BindAll(friendId);
            if (!st.Step()) throw ApiError{code::kInvalid, "friend_user_id is not a player"};
        }
        {
            auto st = db->Prepare("SELECT name FROM users WHERE id = ?1");
            st.BindAll(call.userId);
            if (st.Step()) challengerName = st.Text(0);
        }
        // Only type 2 is limited to one open challenge per sender; type 1 challenges may wait side
        // by side.
        if (type == 2 && HasOpenRandomChallenge(*db, call.userId))
            throw ApiError{code::kRandomWaiting, "a random challenge is already waiting"};
        {
            auto st = db->Prepare(
                "INSERT INTO challenges (challenger_id, opponent_id, wager, challenge_time, "
                "topic_id, puzzle_id, difficulty_level, type, status, created_at, deadline) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 6, ?9, ?10) RETURNING id");
            // The literal 6 in the statement is challenge_status::kOpen. The deadline lies 24
            // hours ahead: sent at 1000, it is 87400.
            st.BindAll(call.userId, friendId, wager, time, topic, puzzle, difficulty, type,
                       call.now, call.now + kInvitationSeconds);
            if (st.Step()) id = st.Int(0);
            st.Run();
        }
        // The insert comes first because the ledger entry and the notification carry the
        // challenge's id. If the coins do not suffice, the throw rolls that insert back too.
        if (!MoveCoins(*db, call.userId, -wager, ledger_kind::kStake, call.now, id))
            throw ApiError{code::kNotEnoughCoins, "not enough coins for the wager"};
        notifications_.Create(tx, friendId, notification_type::kInvitation, id, call.userId,
                              challengerName, call.now);
        // Every process (this one included) learns of the new deadline once this commits.
        tx.Notify(kDeadlineChannel, std::to_string(call.now + kInvitationSeconds));
        tx.Commit();
    });
    // Here coin is one player's wager, whereas Result reports the whole pot under the same name.
    return Reply({{"challenge_id", id}, {"coin", wager}, {"challenge_time", time}});
}

// Type 1 accepts and type 2 declines. Only an open challenge can be answered, and only by its
// opponent; an unknown id and someone else's challenge get the same error.
ApiReply ChallengeService::Respond(const ApiCall& call) {
    const std::int64_t id = call.params.Int("challenge_id", 1, INT64_MAX);
    const std::int64_t type = call.params.Int("type", 1, 2);
    auto db = context_.db->Acquire();
    context_.db->Write(db, [&](WriteTransaction& tx) {
        Row row;
        if (!Load(*db, id, &row) || row.opponent != call.userId)
            throw ApiError{code::kInvalid, "not a challenge sent to you"};
        if (row.status != challenge_status::kOpen)
            throw ApiError{code::kAlreadyAnswered, "the challenge was already answered"};
        if (type == 1) {
            // Accepting replaces the invitation deadline with the play deadline, two hours from
            // now, so the same column serves both expiry rules. accepted_at is what Update later
            // measures the claimed playing time against.
            db->Prepare(
                  "UPDATE challenges SET status = 1, accepted_at = ?2, deadline = ?3 "
                  "WHERE id = ?1 AND status = 6")
                .BindAll(id, call.now, call.now + kPlaySeconds)
                .Run();
            if (db->Changes() != 1)
                throw ApiError{code::kAlreadyAnswered, "the challenge was already answered"};
            // The opponent's stake joins the challenger's. If it cannot be paid, the acceptance
            // above is rolled back and the challenge stays open, to be answered again until it
            // expires.
            if (!MoveCoins(*db, call.userId, -row.wager, ledger_kind::kStake, call.now, id))
                throw ApiError{code::kNotEnoughCoins, "not enough coins for the wager"};
            notifications_.Create(tx, row.challenger, notification_type::kAccepted, id, call.userId,
                                  row.opponentName, call.now);
            tx.Notify(kDeadlineChannel, std::to_string(call.now + kPlaySeconds));
        } else {
            // The deadline may stay in the row: the sweep and EarliestDeadline look only at
            // statuses 1 and 6.
            db->Prepare(
                  "UPDATE challenges SET status = 2, settled_at = ?2 WHERE id = ?1 AND status = 6")
                .BindAll(id, call.now)
                .Run();
            if (db->Changes() != 1)
                throw ApiError{code::kAlreadyAnswered, "the challenge was already answered"};
            // Only the challenger has paid at this point, so one refund empties the escrow.
            MoveCoins(*db, row.challenger, row.wager, ledger_kind::kRefund, call.now, id);
            notifications_.Create(tx, row.challenger, notification_type::kDeclined, id, call.userId,
                                  row.opponentName, call.now);
        }
        tx.Commit();
    });
    return Reply({{"challenge_id", id}});
}

// Closes the challenge, pays out the two stakes, updates both players' counters and tells the
// challenger. It does not commit; the caller does, which lets Sweep settle many challenges in one
// transaction.
bool ChallengeService::Settle(WriteTransaction& tx, const Row& row, std::int64_t gameTime,
                              int status, std::int64_t now) {
    Database& db = tx.db();
    // gameTime is the challenger's time minus the opponent's, so its sign names the winner.
    // Against 60 seconds, 15 means the opponent took 45 and won, -5 means it took 65 and lost, and
    // 0 is a draw.
    const std::int64_t winner = gameTime > 0 ? row.opponent : gameTime < 0 ? row.challenger : 0;
    // Only an accepted challenge is settled, and only once, whoever else tries at the same time.
    db.Prepare(
          "UPDATE challenges SET status = ?2, game_time = ?3, winner_id = ?4, settled_at = ?5 "
          "WHERE id = ?1 AND status = 1")
        .BindAll(row.id, status, gameTime, winner, now)
        .Run();
    // Must precede the coin moves: when the row was no longer accepted, neither coins nor counters
    // may change a second time.
    if (db.Changes() != 1) return false;
    int type = notification_type::kEqualTimes;
    if (winner != 0) {
        // The types are named from the opponent's side because the notification goes to the
        // challenger.
        type = winner == row.opponent ? notification_type::kOpponentWon
                                      : notification_type::kOpponentLost;
        // The pot is exactly the two escrowed stakes: a wager of 500 pays the winner 1000. A draw
        // returns 500 to each instead.
        MoveCoins(db, winner, 2 * row.wager, ledger_kind::kPayout, now, row.id);
    } else {
        MoveCoins(db, row.challenger, row.wager, ledger_kind::kRefund, now, row.id);
        MoveCoins(db, row.opponent, row.wager, ledger_kind::kRefund, now, row.id);
    }
    auto count = db.Prepare(
        "UPDATE users SET played = played + 1, won = won + ?2, lost = lost + ?3, "
        "draw = draw + ?4 WHERE id = ?1");
    const int draw = winner == 0 ? 1 : 0;
    // One prepared statement is bound and run twice, with the won and lost tests swapped for the
    // opponent. Exactly one of the three counters rises for each player.
    count.BindAll(row.challenger, winner == row.challenger ? 1 : 0, winner == row.opponent ? 1 : 0,
                  draw);
    count.Run();
    count.BindAll(row.opponent, winner == row.opponent ? 1 : 0, winner == row.challenger ? 1 : 0,
                  draw);
    count.Run();
    notifications_.Create(tx, row.challenger, type, row.id, row.opponent, row.opponentName, now);
    return true;
}

// The opponent's report decides the outcome. It is checked against the stored challenge before
// Settle moves anything, and a refused report leaves the challenge accepted, so it can be sent
// again before the deadline.
ApiReply ChallengeService::Update(const ApiCall& call) {
    const std::int64_t id = call.params.Int("challenge_id", 1, INT64_MAX);
    const std::int64_t gameTime =
        call.params.Seconds("game_time", -kMaxChallengeSeconds, kMaxChallengeSeconds);
    auto db = context_.db->Acquire();
    Row row;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        // A challenge still open counts as not accepted; declined, expired and finished ones fall
        // through to the next check and its different code.
        if (!Load(*db, id, &row) || row.opponent != call.userId ||
            row.status == challenge_status::kOpen)
            throw ApiError{code::kInvalid, "not a challenge you accepted"};
        if (row.status != challenge_status::kAccepted)
            throw ApiError{code::kAlreadyAnswered, "the challenge was already reported"};
        // A larger lead would mean a playing time below zero.
        if (gameTime > row.challengeTime)
            throw ApiError{code::kInvalid, "game_time is longer than the challenger's time"};
        // A win or a draw claims a playing time; a loss claims nothing worth doubting.
        if (gameTime >= 0) {
            // Turns the lead back into a playing time: 60 allowed and a lead of 15 give 45 seconds
            // played.
            const std::int64_t played = row.challengeTime - gameTime;
            if (played < FloorSeconds(row.topic, row.puzzle))
                throw ApiError{code::kInvalid,
                               "game_time is faster than that puzzle can be solved"};
            // Accepted at 1000 and reported at 1040, at most 42 seconds can be claimed, so a
            // played time of 45 is refused.
            if (played > call.now - row.acceptedAt + kClockGraceSeconds)
                throw ApiError{code::kInvalid, "game_time claims more play than time has passed"};
        }
        if (!Settle(tx, row, gameTime, challenge_status::kCompleted, call.now))
            throw ApiError{code::kAlreadyAnswered, "the challenge was already reported"};
        tx.Commit();
    });
    // Derived again by the same sign rule as in Settle, since the row was loaded before settlement
    // and its winner field is not refreshed.
    const std::int64_t winner = gameTime > 0 ? row.opponent : gameTime < 0 ? row.challenger : 0;
    return Reply({{"challenge_id", id}, {"winner_user_id", winner}});
}

// Either player may read the challenge, in any status; nothing is written here.
ApiReply ChallengeService::Result(const ApiCall& call) {
    const std::int64_t id = call.params.Int("challenge_id", 1, INT64_MAX);
    auto db = context_.db->Acquire();
    Row row;
    if (!Load(*db, id, &row) || (row.challenger != call.userId && row.opponent != call.userId))
        throw ApiError{code::kInvalid, "not your challenge"};
    std::int64_t friendTime = 0;
    // An abandoned challenge carries a made-up game_time of -1, so only completed ones yield a
    // time. With a limit of 60, a lead of 15 shows 45 and a loss by 5 shows 65; otherwise the
    // field stays 0.
    if (row.reported && row.status == challenge_status::kCompleted)
        friendTime = std::max<std::int64_t>(0, row.challengeTime - row.gameTime);
    const char* message = "";
    switch (row.status) {
        case challenge_status::kOpen:
            message = "open";
            break;
        case challenge_status::kAccepted:
            message = "accepted";
            break;
        case challenge_status::kDeclined:
            message = "declined";
            break;
        case challenge_status::kExpired:
            message = "expired";
            break;
        case challenge_status::kCompleted:
            message = "completed";
            break;
        case challenge_status::kAbandoned:
            message = "abandoned";
            break;
        default:
            break;
    }
    return Reply({
        {"user_id", row.challenger},
        {"user_name", row.challengerName},
        {"friend_user_id", row.opponent},
        {"friend_user_name", row.opponentName},
        {"coin", 2 * row.wager},
        {"winner_user_id", row.winner},
        {"user_game_time", row.challengeTime},
        {"friend_user_game_time", friendTime},
        {"status_message", message},
        {"status", row.status},
    });
}

std::int64_t ChallengeService::EarliestDeadline(Database& db) {
    auto st = db.Prepare("SELECT MIN(deadline) FROM challenges WHERE status IN (1, 6)");
    // MIN over no rows still returns one row holding NULL, which here means that nothing is
    // pending.
    if (!st.Step() || st.IsNull(0)) return INT64_MAX;
    return st.Int(0);
}

void ChallengeService::Start() {
    // The callback keeps a pointer to this service, so the service must outlive the subscription.
    context_.db->Listen(kDeadlineChannel, [this](const std::string& payload) {
        const auto deadline = ParseInt(payload);
        // An empty payload: deadlines may have been missed, so the next call looks again.
        LowerNextDeadline(deadline ? *deadline : INT64_MIN);
    });
    // Read after listening: a deadline committed in between is in the database by now.
    auto db = context_.db->Acquire();
    nextDeadline_ = EarliestDeadline(*db);
}

namespace {
// Lowers the value and never raises it. A failed exchange reloads current, so the loop ends as
// soon as another thread has stored something as low: with 300 stored, an announced 400 changes
// nothing.
void LowerTo(std::atomic<std::int64_t>& value, std::int64_t deadline) {
    std::int64_t current = value.load();
    while (deadline < current && !value.compare_exchange_weak(current, deadline)) {
    }
}
}  // namespace

void ChallengeService::LowerNextDeadline(std::int64_t deadline) {
    // Both are lowered because a running sweep overwrites nextDeadline_ when it commits; the copy
    // in loweredSince_ is what it folds into that store.
    LowerTo(loweredSince_, deadline);
    LowerTo(nextDeadline_, deadline);
}

void ChallengeService::ExpireDue(std::int64_t now) {
    // The usual path ends here with one atomic read. nextDeadline_ starts at INT64_MIN, so a call
    // made before Start has read the database goes on to sweep.
    if (now < nextDeadline_.load(std::memory_order_acquire)) return;
    // On a store with a writer thread the sweep runs there, with the calls that write: a call
    // on the writer must never wait for a sweep that waits for the writer.
    context_.db->OnWriter([&] { Sweep(now); });
}

void ChallengeService::Sweep(std::int64_t now) {
    // One sweep at a time per process (a caller waits for the one running, then sees its
    // result); sweeps of several processes may overlap, and each settlement happens once.
    std::lock_guard sweep(sweepMutex_);
    // Repeated under the lock: a caller that waited for another sweep usually finds the work done
    // and the deadline moved on.
    if (now < nextDeadline_.load(std::memory_order_acquire)) return;
    // Deadlines announced from here on are not lost when the sweep stores its next one.
    loweredSince_ = INT64_MAX;
    auto db = context_.db->Acquire();
    // The whole batch shares one transaction, so an exception while handling one challenge undoes
    // the others of that batch too.
    context_.db->Write(db, [&](WriteTransaction& tx) {
        std::vector<std::int64_t> due;
        {
            // A deadline equal to now is already due. The limit bounds how long one sweep holds
            // the write transaction.
            auto st = db->Prepare(
                "SELECT id FROM challenges WHERE status IN (1, 6) AND deadline <= ?1 LIMIT 500");
            st.BindAll(now);
            while (st.Step())
                due.push_back(st.Int(0));
        }
        for (const std::int64_t id : due) {
            Row row;
            if (!Load(*db, id, &row)) continue;
            if (row.status == challenge_status::kOpen) {
                db->Prepare(
                      "UPDATE challenges SET status = 3, settled_at = ?2 WHERE id = ?1 AND "
                      "status = 6")
                    .BindAll(id, now)
                    .Run();
                // Without this check the wager could be refunded twice; the refund and the
                // notification belong only to the sweep that changed the row.
                if (db->Changes() != 1) continue;
                MoveCoins(*db, row.challenger, row.wager, ledger_kind::kRefund, now, id);
                notifications_.Create(tx, row.challenger, notification_type::kExpired, id,
                                      row.opponent, row.opponentName, now);
            } else if (row.status == challenge_status::kAccepted) {
                // Any negative value makes the challenger the winner, so -1 pays it both stakes
                // and counts a loss for the opponent. The result of Settle is not needed, as false
                // means the challenge was closed already.
                Settle(tx, row, -1, challenge_status::kAbandoned, now);
            }
        }
        // Stored after the commit, lowered by whatever deadline was announced since the sweep
        // began; if the commit fails, nothing changes and the next call looks again.
        const std::int64_t next = due.size() < 500 ? EarliestDeadline(*db) : INT64_MIN;
        tx.AfterCommit([this, next] { nextDeadline_ = std::min(next, loweredSince_.load()); });
        tx.Commit();
    });
}

}  // namespace quorvelle::server
