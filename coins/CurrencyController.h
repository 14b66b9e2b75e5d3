// CurrencyController: the static hub that tells balance labels to re-read the balance. It holds
// no balance of its own; raising an event changes no stored value.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A list of listeners that can be raised. Listeners may subscribe or unsubscribe while it is
// raised; the ones present when raising began are called.
template <class... Args>
class CurrencyEvent {
  public:
    using Token = std::uint64_t;

    Token Subscribe(std::function<void(Args...)> listener) {
        listeners_.emplace_back(++lastToken_, std::move(listener));
        return lastToken_;
    }
    void Unsubscribe(Token token) {
        std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
    }
    bool HasListeners() const { return !listeners_.empty(); }
    void Raise(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& [token, listener] : snapshot)
            if (listener) listener(args...);
    }
    void Clear() { listeners_.clear(); }

  private:
    std::vector<std::pair<Token, std::function<void(Args...)>>> listeners_;
    Token lastToken_ = 0;
};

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
