// PushNotificationController: the game's side of push messages. It keeps the device's push
// token under "FCMToken" (and gives it to the backend when it arrives after the login), and opens
// one of the two notification views for a message: the banner (InGameNotification) for a message
// that arrives while the game runs in "Home", "library" or "InGame", the inbox
// (notificationPanel) for one the player opened from the notification tray. Type 8 opens nothing,
// and neither does a message without a numeric "notification_type". The views fetch the list
// themselves; the message's own data is not passed on.
//
// Both views read the backend, which needs a session: a view asked for before Home has one (a
// tray tap that started the game, a banner over the login screen) waits and opens once it has.
//
// One instance on the persistent root for the whole run (a later duplicate removes itself); it
// reaches the push SDK through the engine's platform extras and subscribes to it once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/PushMessaging.h"
#include "platform/Routine.h"

class PushNotificationController : public qv::Component {
  public:
    static constexpr double kDelay = 3;  // before the dependency check
    static constexpr int kIgnoredType = 8;
    // A token the backend did not take is offered again after this long.
    static constexpr double kTokenRetrySeconds = 30;

    static PushNotificationController* Instance();

    double delay = kDelay;
    // The SDK's last reported status (UnavailableOther until the first check).
    qv::PushDependencyStatus dependencyStatus = qv::PushDependencyStatus::UnavailableOther;

    // An accept found the challenge answered already (247, 249): closes the inbox, tells the
    // player that the challenge is no longer open and opens the friend list.
    static void ChallengeAlreadyResponded();

    // The screen `message` opens while scene `scene` is active: "InGameNotification",
    // "notificationPanel", or empty for nothing.
    static std::string ViewFor(const qv::PushMessage& message, std::string_view scene);

    // The view waiting for a session (empty when none).
    const std::string& pendingView() const { return pending_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    qv::PushMessaging* sdk() const;
    qv::Routine CheckDependencies();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const qv::PushMessage& message);
    // Home has a signed-in session: the login flow has ended in this run.
    bool SessionReady() const;
    void OpenPending();
    void SendTokenIfNeeded();

    std::string pending_;
    bool sessionSeen_ = false;
    bool tokenSending_ = false;
    double tokenRetryAt_ = 0;  // game time before which a refused token is not sent again
    qv::PushMessaging::Subscription tokenSubscription_ = 0, messageSubscription_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
