// CurrencyController: the static hub that tells balance labels to re-read the balance. It holds
// no balance of its own; raising an event changes no stored value.
#pragma once

#include "platform/Event.h"

// The balance notifications are the engine's plain events.
template <class... Args>
using CurrencyEvent = qv::Event<Args...>;

class CurrencyController {
  public:
    // The balance may have changed: every balance label re-reads it.
    static CurrencyEvent<>& onBalanceChanged();
    // Raised with an amount; nothing in the game listens.
    static CurrencyEvent<int>& onBallanceIncreased();
    // The backend confirmed this balance.
    static CurrencyEvent<int>& onConfirmBalance();

    // Raises onBalanceChanged, then onBallanceIncreased(amount), each only if it has listeners.
    // Callers pass 0 when they only want the labels refreshed; no amount is credited by it.
    static void CreditBalance(int amount);
};
