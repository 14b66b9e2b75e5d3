// PushMessaging: what the game expects of a push-messaging SDK. It checks its dependencies (and
// can be asked to fix them), hands over the device's push token whenever it has one, and delivers
// every push message with its data map and whether the player opened it from the system's
// notification tray. A message that arrives while the app is in the background is shown in the
// tray by the SDK itself and reaches the game only when the player opens it there.
//
// Every event is delivered on the main thread (from the frame loop), never from inside the call
// that subscribed. Events that arrive before anyone subscribed wait for the first subscriber.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Event.h"

namespace qv {

// The SDK's dependency check; 0 is "available".
enum class PushDependencyStatus : std::int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,  // no push service is configured
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

struct PushMessage {
    std::map<std::string, std::string> data;  // the message's data: string keys and values
    std::string rawData;                      // the data as it arrived (JSON text)
    bool notificationOpened = false;          // the player opened it from the tray
    std::string title;                        // the tray notification's texts, when it had one
    std::string body;
};

class PushMessaging {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;
    using Subscription = std::uint64_t;

    virtual ~PushMessaging() = default;

    virtual PushDependencyStatus CheckDependencies() = 0;
    // Tries to make the dependencies available; `done` runs (on a later frame) when it has
    // finished, whatever the outcome: check again then.
    virtual void FixDependencies(std::function<void()> done) = 0;

    // Subscriptions stay until Unsubscribe; each handler is called once per event.
    virtual Subscription SubscribeTokenReceived(TokenHandler handler) = 0;
    virtual Subscription SubscribeMessageReceived(MessageHandler handler) = 0;
    virtual void Unsubscribe(Subscription subscription) = 0;
};

// The subscribers an implementation keeps: both kinds under one numbering, so that Unsubscribe
// needs only the number. A handler may unsubscribe while it is called.
class PushSubscribers {
  public:
    PushMessaging::Subscription AddToken(PushMessaging::TokenHandler handler) {
        return Remember(tokens_.Subscribe(std::move(handler)), true);
    }
    PushMessaging::Subscription AddMessage(PushMessaging::MessageHandler handler) {
        return Remember(messages_.Subscribe(std::move(handler)), false);
    }
    void Remove(PushMessaging::Subscription subscription) {
        for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
            if (it->id != subscription) continue;
            if (it->token)
                tokens_.Unsubscribe(it->eventToken);
            else
                messages_.Unsubscribe(it->eventToken);
            subscriptions_.erase(it);
            return;
        }
    }
    bool HasTokenHandlers() const { return tokens_.HasListeners(); }
    bool HasMessageHandlers() const { return messages_.HasListeners(); }
    void RaiseToken(const std::string& token) const { tokens_.Raise(token); }
    void RaiseMessage(const PushMessage& message) const { messages_.Raise(message); }

  private:
    struct Entry {
        PushMessaging::Subscription id;
        std::uint64_t eventToken;
        bool token;
    };
    PushMessaging::Subscription Remember(std::uint64_t eventToken, bool token) {
        subscriptions_.push_back({++last_, eventToken, token});
        return last_;
    }
    Event<const std::string&> tokens_;
    Event<const PushMessage&> messages_;
    std::vector<Entry> subscriptions_;
    PushMessaging::Subscription last_ = 0;
};

}  // namespace qv
