// The balance notification hub.
#include "coins/CurrencyController.h"

// Each accessor holds its event as a function-local static, built on the first call, so listeners
// can subscribe at any point of start-up and reach the same object as the raiser.
CurrencyEvent<>& CurrencyController::onBalanceChanged() {
    static CurrencyEvent<> event;
    return event;
}

CurrencyEvent<int>& CurrencyController::onBallanceIncreased() {
    static CurrencyEvent<int> event;
    return event;
}

CurrencyEvent<int>& CurrencyController::onConfirmBalance() {
    static CurrencyEvent<int> event;
    return event;
}

void CurrencyController::CreditBalance(int amount) {
    if (onBalanceChanged().HasListeners()) onBalanceChanged().Raise();
    if (onBallanceIncreased().HasListeners()) onBallanceIncreased().Raise(amount);
}
