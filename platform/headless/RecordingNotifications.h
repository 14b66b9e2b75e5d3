// Headless stand-ins for push messages, the notification tray and local reminders. Each records
// what the game asked of it and what reached the game, and can be driven as the outside world
// would: the scenario runner and the unit tests inject push messages, tap tray notifications and
// let reminders fall due.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LocalNotifications.h"
#include "platform/NotificationTray.h"
#include "platform/PushMessaging.h"

namespace qv {

// A push SDK that records every token and message it hands to the game. With an `inner` SDK it
// passes on what that one delivers (the runner's real development channel); without one it is a
// fake whose events come only from Inject*. Injected events reach the subscribers at once.
class RecordingPushMessaging final : public PushMessaging {
  public:
    explicit RecordingPushMessaging(PushMessaging* inner = nullptr) : inner_(inner) {}
    ~RecordingPushMessaging() override;

    // Without an inner SDK: what the dependency check reports, before and after a fix.
    PushDependencyStatus status = PushDependencyStatus::Available;
    PushDependencyStatus statusAfterFix = PushDependencyStatus::Available;

    void InjectToken(const std::string& token);
    void InjectMessage(const PushMessage& message);

    PushDependencyStatus CheckDependencies() override;
    void FixDependencies(std::function<void()> done) override;
    Subscription SubscribeTokenReceived(TokenHandler handler) override;
    Subscription SubscribeMessageReceived(MessageHandler handler) override;
    void Unsubscribe(Subscription subscription) override { subscribers_.Remove(subscription); }

    const std::vector<std::string>& tokens() const { return tokens_; }
    const std::vector<PushMessage>& messages() const { return messages_; }
    int tokenSubscriptions() const { return tokenSubscriptions_; }
    int messageSubscriptions() const { return messageSubscriptions_; }
    int dependencyChecks() const { return checks_; }
    int fixes() const { return fixes_; }
    // Completes the fixes asked for (a fake without an inner SDK finishes them only here).
    void FinishFixes();

  private:
    void ListenToInner();

    PushMessaging* inner_;
    bool listening_ = false;
    Subscription innerToken_ = 0, innerMessage_ = 0;
    PushSubscribers subscribers_;
    std::vector<std::string> tokens_;
    std::vector<PushMessage> messages_;
    std::vector<std::function<void()>> pendingFixes_;
    int tokenSubscriptions_ = 0, messageSubscriptions_ = 0, checks_ = 0, fixes_ = 0;
};

// A tray that shows nothing: it keeps every notification, numbered from 1 in the order shown,
// and taps one when told.
class RecordingNotificationTray final : public NotificationTray {
  public:
    struct Shown {
        int number = 0;
        TrayNotification notification;
        bool tapped = false;
    };

    // With `available` false every notification fails to show, as without a service.
    bool available = true;

    void Show(const TrayNotification& notification, Tapped tapped, Failed failed) override;
    // The player clicks notification `number`; false when there is none of that number (a
    // notification can be tapped once).
    bool Tap(int number);
    const std::vector<Shown>& shown() const { return shown_; }

  private:
    std::vector<Shown> shown_;
    std::vector<Tapped> taps_;
};

// A reminder scheduler that keeps what is scheduled and every call made of it. Fire(id) lets a
// scheduled reminder fall due: it is shown in the tray (when one is given) as the device would,
// and its click reaches the action handler as "default".
class RecordingLocalNotifications final : public LocalNotifications {
  public:
    explicit RecordingLocalNotifications(NotificationTray* tray = nullptr) : tray_(tray) {}

    void ClearAll() override;
    void SendRepeatingNotification(const RepeatingNotification& notification) override;
    void SetActionHandler(ActionHandler handler) override { handler_ = std::move(handler); }

    // False when no reminder of that id is scheduled.
    bool Fire(int id);
    // The player chose `identifier` on a notification.
    void ChooseAction(const std::string& identifier);

    const std::vector<RepeatingNotification>& scheduled() const { return scheduled_; }
    const RepeatingNotification* Find(int id) const;
    // Every call in order: "clear" or "send <id>".
    const std::vector<std::string>& calls() const { return calls_; }
    int clears() const { return clears_; }

  private:
    NotificationTray* tray_;
    ActionHandler handler_;
    std::vector<RepeatingNotification> scheduled_;
    std::vector<std::string> calls_;
    int clears_ = 0;
};

}  // namespace qv
