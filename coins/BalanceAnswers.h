// BalanceAnswers: the order in which answers that carry the player's balance are taken. Several
// such requests are often in flight at once (the home screen's label, the player's record, a
// re-sent level reward) and their answers arrive in any order; the balance kept is that of the
// newest answer by sending order, so a late answer to an older request never puts back a balance
// from before a credit. A request takes a ticket when it is sent and hands it back with its
// answer. A change the game makes itself (the offline level reward) takes a ticket too: it is
// the newest news of the balance when it is made. Main thread only.
#pragma once

#include <cstdint>

namespace BalanceAnswers {

using Ticket = std::uint64_t;

// A ticket for a request that is being sent now.
Ticket Sent();

// The answer to the request of `ticket` reports `balance`. When no answer to a later request was
// taken before, GameManager's balance and the stored "finalScore" become `balance` and this is
// true; otherwise nothing changes (the balance kept is newer).
bool Take(Ticket ticket, int balance);

}  // namespace BalanceAnswers
