// Head-to-head challenges: send (the challenger's wager goes into escrow), respond (accept
// escrows the opponent's wager, decline refunds), update (the opponent's report settles the pot),
// result, and the expiry rules (an invitation unanswered for 24 h is refunded; an accepted
// challenge unreported for 2 h counts as abandoned). Times are checked against the server's own
// knowledge: no time may beat a floor of one second per word of the puzzle, and an opponent may
// not claim to have played longer than its accept lies back. The dispatcher applies expiry through
// ExpireDue() before every authenticated call, so it is in force whenever a challenge or its
// players are read.
#pragma once

#include "server/DatabasePool.h"
#include "server/Envelope.h"
#include "server/NotificationService.h"
#include "server/ServerContext.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace quorvelle::server {

namespace challenge_status {
inline constexpr int kAccepted = 1;
inline constexpr int kDeclined = 2;
inline constexpr int kExpired = 3;    // invitation not answered in time, refunded
inline constexpr int kCompleted = 4;  // reported and settled
inline constexpr int kAbandoned = 5;  // accepted but not reported in time, settled as a loss
inline constexpr int kOpen = 6;
}  // namespace challenge_status

class ChallengeService {
  public:
    static constexpr std::int64_t kInvitationSeconds = 24 * 3600;
    static constexpr std::int64_t kPlaySeconds = 2 * 3600;
    static constexpr std::int64_t kMaxChallengeSeconds = 24 * 3600 - 1;
    // Nobody solves a puzzle faster than this many seconds per word.
    static constexpr std::int64_t kSecondsPerWord = 1;
    // What the opponent's clock may run ahead of the server's between accept and report: both
    // count in whole seconds, and the client stops its clock a moment before it reports.
    static constexpr std::int64_t kClockGraceSeconds = 2;

    // The fastest time anyone can solve level `puzzle` (0-based) of topic position `topic` in.
    std::int64_t FloorSeconds(std::int64_t topic, std::int64_t puzzle) const;

    ChallengeService(ServerContext& context, NotificationService& notifications)
        : context_(context), notifications_(notifications) {}

    ApiReply Send(const ApiCall& call);
    ApiReply Respond(const ApiCall& call);
    ApiReply Update(const ApiCall& call);
    ApiReply Result(const ApiCall& call);

    // True while `userId` has a random challenge that nobody has answered yet.
    static bool HasOpenRandomChallenge(Database& db, std::int64_t userId);

    // Applies every expiry that is due at `now`. Free when nothing is due: the earliest
    // deadline is kept in memory, and every process announces new deadlines to all.
    void ExpireDue(std::int64_t now);
    // Listens for announced deadlines and reads the earliest one from the database (at start).
    void Start();

  private:
    struct Row;
    static bool Load(Database& db, std::int64_t id, Row* row);
    static constexpr const char* kDeadlineChannel = "deadline";

    // Settles an accepted challenge; false when it was no longer accepted (settled meanwhile).
    bool Settle(WriteTransaction& tx, const Row& row, std::int64_t gameTime, int status,
                std::int64_t now);
    void LowerNextDeadline(std::int64_t deadline);
    void Sweep(std::int64_t now);
    static std::int64_t EarliestDeadline(Database& db);

    ServerContext& context_;
    NotificationService& notifications_;
    // No open or accepted challenge has a deadline before this (INT64_MAX: none at all).
    std::atomic<std::int64_t> nextDeadline_{INT64_MIN};
    // The lowest deadline announced since the running sweep began.
    std::atomic<std::int64_t> loweredSince_{INT64_MAX};
    std::mutex sweepMutex_;
};

}  // namespace quorvelle::server
