// DevPushMessaging: the push SDK of the desktop and headless builds. It talks to the development
// push channel of the reference server (under `<server>/push/`, docs/dev-network.md) with the
// game's HTTP client: it registers once for a device token (kept in a file of its own, as a real
// SDK keeps its registration), then long-polls the device's messages, one poll at a time, so no
// frame ever waits for it. A poll that fails (a dropped connection, a stopped or restarted
// server) is tried again after a pause that doubles up to a minute; a server that no longer knows
// the token gets a new registration. Each message is acknowledged by the next poll and handed to
// the game once, even when an answer was lost on the way.
//
// Messages that were waiting when the game started, and messages that arrive while the app is in
// the background, go to the notification tray; the game gets them when the player clicks them
// there. Without a tray (or when it fails) they reach the game when it is next in the foreground.
//
// Owned by the app wiring; it must outlive the engine that uses it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/PushMessaging.h"

namespace qv {

class HttpClient;
class NotificationTray;
struct HttpResponse;

class DevPushMessaging final : public PushMessaging {
  public:
    struct Timing {
        int pollSeconds = 25;      // how long the server may hold one poll
        double answerMargin = 15;  // the HTTP time-out is the poll's plus this
        double firstRetry = 1;     // seconds before the first retry after a failure
        double longestRetry = 60;  // the retry pause doubles up to this
        double registerTimeout = 15;
    };

    // `serverBase` is the server's base address ("http://127.0.0.1:8080"); a trailing "/" is
    // dropped. With a `stateFile` the registration is read from it now and kept in it. `tray`
    // may be null.
    DevPushMessaging(HttpClient& http, std::string serverBase, NotificationTray* tray,
                     std::filesystem::path stateFile = {});
    DevPushMessaging(HttpClient& http, std::string serverBase, NotificationTray* tray,
                     std::filesystem::path stateFile, Timing timing);
    ~DevPushMessaging() override;
    DevPushMessaging(const DevPushMessaging&) = delete;
    DevPushMessaging& operator=(const DevPushMessaging&) = delete;

    // Whether the app is in the foreground (focused and not paused) now; without a check it
    // always is.
    void SetForegroundCheck(std::function<bool()> inForeground) {
        inForeground_ = std::move(inForeground);
    }

    // Once per frame with the real time in seconds: starts retries that are due, and hands
    // events that were waiting to the subscribers.
    void Update(double now);

    PushDependencyStatus CheckDependencies() override;
    void FixDependencies(std::function<void()> done) override;
    Subscription SubscribeTokenReceived(TokenHandler handler) override;
    Subscription SubscribeMessageReceived(MessageHandler handler) override;
    void Unsubscribe(Subscription subscription) override { subscribers_.Remove(subscription); }

    const std::string& token() const { return token_; }
    // A long poll is waiting on the server (it is not work the game waits for).
    bool longPollInFlight() const { return inFlight_ == Request::LongPoll; }
    // Seconds until the next retry, or a negative number when none is waiting.
    double retryIn() const { return retryAt_ ? *retryAt_ - now_ : -1; }
    // How soon Update has work (a retry, events waiting for a subscriber); infinity for none.
    double SecondsUntilUpdate() const;

    // The message object of a poll's answer as a push message, or nothing when it is not one
    // (the data map keeps string values; numbers and true/false become their text).
    static std::optional<PushMessage> ParseMessage(const nlohmann::json& message);
    std::string RegisterUrl() const;
    std::string PollUrl(int timeoutSeconds) const;

  private:
    enum class Request { None, Register, Drain, LongPoll };

    void Start();
    void Register();
    void Poll(bool drain);
    void Registered(const HttpResponse& r);
    void Polled(bool drain, double heldSeconds, const HttpResponse& r);
    void RetryLater(Request what);
    void Deliver(PushMessage message, bool toTray);
    void DeliverNow(const PushMessage& message);
    void LoadState();
    void SaveState() const;

    HttpClient& http_;
    std::string base_;
    NotificationTray* tray_;
    std::filesystem::path stateFile_;
    Timing timing_;
    std::function<bool()> inForeground_;
    PushSubscribers subscribers_;
    bool started_ = false;
    std::string token_;
    std::int64_t ack_ = 0;  // the newest message id handed over
    Request inFlight_ = Request::None;
    Request retry_ = Request::None;
    std::optional<double> retryAt_;
    double retryPause_ = 0;  // the pause before the next retry (0: the first)
    double now_ = 0;
    std::optional<std::string> tokenToHand_;        // waits for a token subscriber
    std::vector<PushMessage> waiting_;              // wait for a message subscriber
    std::vector<PushMessage> forForeground_;        // wait for the app to be in front
    std::vector<std::function<void()>> fixesDone_;  // FixDependencies callbacks
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
