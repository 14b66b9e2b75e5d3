// Event: a list of listeners that can be raised, for the game's static notifications ("the
// balance changed", "the friend list closed"). Listeners may subscribe or unsubscribe while it is
// raised; the ones present when raising began are called. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qv {

template <class... Args>
class Event {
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

}  // namespace qv
