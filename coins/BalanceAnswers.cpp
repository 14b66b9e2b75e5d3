// The newest balance by sending order.
#include "coins/BalanceAnswers.h"

#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace BalanceAnswers {
namespace {

// Numbers balance requests as they are sent and accepts an answer only if its ticket exceeds the
// last one taken: after 2 is taken, 1 is refused.
Ticket lastSent = 0;
Ticket lastTaken = 0;

}  // namespace

Ticket Sent() {
    return ++lastSent;
}

bool Take(Ticket ticket, int balance) {
    if (ticket <= lastTaken) return false;
    lastTaken = ticket;
    GameManager::Main().total_coins = balance;
    Prefs::Set(PrefKeys::finalScore, static_cast<float>(balance));
    return true;
}

}  // namespace BalanceAnswers
