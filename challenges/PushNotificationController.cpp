// Push messages: the token, and the view a message opens.
#include "challenges/PushNotificationController.h"

#include <charconv>

#include "accounts/UserSession.h"
#include "challenges/ChallengeNotice.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PlatformExtras.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Turns events of the push SDK into two kinds of waiting work, a stored token and the name of a
// view, and finishes each once a session is ready. The two handlers record their work and try it
// at once; Update tries again each frame, and both attempts return early when nothing is due.
// Awake claims the instance and subscribes, Start launches the delayed dependency check, and
// OnDestroy unsubscribes. Callbacks test a shared alive flag first, since they can outlive the
// component.
PushNotificationController* instance = nullptr;

constexpr std::string_view kBanner = "InGameNotification";
constexpr std::string_view kInbox = "notificationPanel";

bool ScenesWithBanner(std::string_view scene) {
    return scene == "Home" || scene == "library" || scene == "InGame";
}

// The whole text as an integer, or nothing.
std::optional<long long> Integer(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // The parse stops at the first character that is no digit, so the end position matters: "8"
    // gives 8, but "8a" stops one short and is rejected. A leading space or a number too large for
    // long long sets ec.
    if (ec != std::errc{} || at != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

PushNotificationController* PushNotificationController::Instance() {
    return instance;
}

// Looked up on each use instead of being stored. Null when the build has no push support, so
// callers test it.
qv::PushMessaging* PushNotificationController::sdk() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->push : nullptr;
}

void PushNotificationController::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
    qv::PushMessaging* push = sdk();
    if (!push) {
        qv::Log("push: this build has no push messages");
        return;
    }
    // Subscribed once for the whole run: a second subscription would open every view twice.
    auto alive = alive_;
    tokenSubscription_ = push->SubscribeTokenReceived([this, alive](const std::string& token) {
        if (*alive) OnTokenReceived(token);
    });
    messageSubscription_ =
        push->SubscribeMessageReceived([this, alive](const qv::PushMessage& message) {
            if (*alive) OnMessageReceived(message);
        });
}

void PushNotificationController::Start() {
    if (instance == this && sdk()) StartCoroutine(CheckDependencies());
}

void PushNotificationController::OnDestroy() {
    *alive_ = false;
    // A duplicate never subscribed, so it has nothing to undo and must not clear the living
    // instance's pointer.
    if (instance != this) return;
    instance = nullptr;
    if (qv::PushMessaging* push = sdk()) {
        push->Unsubscribe(tokenSubscription_);
        push->Unsubscribe(messageSubscription_);
    }
}

qv::Routine PushNotificationController::CheckDependencies() {
    co_await qv::WaitForSecondsRealtime(delay);
    qv::PushMessaging* push = sdk();
    if (!push) co_return;
    dependencyStatus = push->CheckDependencies();
    if (dependencyStatus == qv::PushDependencyStatus::Available) co_return;
    auto alive = alive_;
    // The repair may finish much later, so the flag and the SDK are checked anew, and the status
    // is read again instead of being taken as Available.
    push->FixDependencies([this, alive] {
        if (!*alive) return;
        qv::PushMessaging* again = sdk();
        if (!again) return;
        dependencyStatus = again->CheckDependencies();
        if (dependencyStatus != qv::PushDependencyStatus::Available)
            qv::Log("push: could not resolve all dependencies: " +
                    std::to_string(static_cast<int>(dependencyStatus)));
    });
}

// ------------------------------------------------------------------------- the token

void PushNotificationController::OnTokenReceived(const std::string& token) {
    qv::Log("push: received a registration token");
    // Stored before the attempt, because SendTokenIfNeeded reads the token from the preferences,
    // and one that arrives too early stays there for a later try.
    Prefs::Set(PrefKeys::FCMToken, token);
    SendTokenIfNeeded();
}

void PushNotificationController::SendTokenIfNeeded() {
    // Before the login has ended, the login itself sends the stored token.
    if (tokenSending_ || !SessionReady()) return;
    const std::string token = Prefs::Get(PrefKeys::FCMToken);
    // A replaced token differs from the one last sent and so goes out again; an unchanged one does
    // not.
    if (token.empty() || UserSession::PushTokenSent() == token) return;
    // A failure at game time 100 sets tokenRetryAt_ to 130, and each frame before that returns
    // here.
    if (engine().time().time() < tokenRetryAt_) return;
    tokenSending_ = true;
    auto alive = alive_;
    // A token the backend did not take waits before the next try: an offline game must not
    // ask every frame.
    auto finished = [this, alive](bool taken) {
        if (!*alive) return;
        tokenSending_ = false;
        if (taken) return;
        tokenRetryAt_ = engine().time().time() + kTokenRetrySeconds;
        WakeAfter(kTokenRetrySeconds);
    };
    UserSession::SendPushToken(
        [finished](BadRequestType kind) {
            qv::Log("push: the token was not sent: " + std::to_string(kind.value()));
            finished(false);
        },
        [finished](const std::string& answer) {
            // A request that got through can still carry a refusal. It counts as not taken and
            // waits like a failed request.
            if (!UserSession::IsSuccessAnswer(answer)) qv::Log("push: the token was refused");
            finished(UserSession::IsSuccessAnswer(answer));
        });
}

// ------------------------------------------------------------------------- messages

std::string PushNotificationController::ViewFor(const qv::PushMessage& message,
                                                std::string_view scene) {
    std::string view;
    if (message.notificationOpened) {
        if (message.data.empty()) return {};
        for (const auto& [key, value] : message.data)
            qv::Log("push: " + key + ": " + value);
        view = kInbox;
    } else {
        // The banner is decided by the scene active right now. The inbox above ignores the scene,
        // because OpenPending can hold it until Home is active.
        if (!ScenesWithBanner(scene)) return {};
        view = kBanner;
    }
    const auto type = message.data.find("notification_type");
    if (type == message.data.end()) return {};
    const auto number = Integer(type->second);
    // Type "8" and type "abc" both end here with an empty name; type "3" goes on to return the
    // view chosen above.
    if (!number || *number == kIgnoredType) return {};
    return view;
}

void PushNotificationController::OnMessageReceived(const qv::PushMessage& message) {
    const std::string view = ViewFor(message, engine().scenes().activeSceneName());
    if (view.empty()) {
        qv::Log("push: a message that opens nothing here");
        return;
    }
    // Only one view can wait: a newer message replaces the one still pending.
    pending_ = view;
    OpenPending();
    if (!pending_.empty()) qv::Log("push: " + pending_ + " opens once Home has a session");
}

bool PushNotificationController::SessionReady() const {
    // The access token may be left from an earlier run, so it is required but not enough; the
    // checks below look for a login that has ended in this run.
    if (Prefs::Get(PrefKeys::accessToken).empty()) return false;
    if (sessionSeen_ || GameManager::Main().isGameBegin != 0) return true;
    // The login flow ends on the home screen.
    ScreenManager* screens = ScreenManager::Instance();
    BaseUIScreen* home = screens ? screens->GetScreen("HomePanel") : nullptr;
    return home && home->IsScreenEnabled();
}

void PushNotificationController::OpenPending() {
    if (pending_.empty() || !SessionReady()) return;
    const std::string& scene = engine().scenes().activeSceneName();
    // The inbox is a screen of Home; a banner asked for in a scene that has since gone waits no
    // longer than that scene.
    if (pending_ == kInbox && scene != "Home") return;
    if (pending_ == kBanner && !ScenesWithBanner(scene)) {
        pending_.clear();
        return;
    }
    ScreenManager* screens = ScreenManager::Instance();
    // The view stays pending while its screen is not registered, and a later Update tries again.
    if (!screens || !screens->GetScreen(pending_)) return;
    const std::string view = std::move(pending_);
    // A moved-from string has no guaranteed content, and the tests of pending_ need it empty. It
    // is emptied before the activation, so nothing that runs during it can open the same view
    // again.
    pending_.clear();
    screens->ActivateScreen(view);
}

void PushNotificationController::Update() {
    if (Prefs::Get(PrefKeys::accessToken).empty()) {
        sessionSeen_ = false;  // logged out: the next login ends on Home again
        return;
    }
    // Remembered because SessionReady may turn false again once the player leaves the home screen.
    // From here on the session counts until the access token is gone.
    if (!sessionSeen_ && SessionReady()) sessionSeen_ = true;
    if (!sessionSeen_) return;
    OpenPending();
    SendTokenIfNeeded();
}

// ------------------------------------------------------------------------- inbox answers

void PushNotificationController::ChallengeAlreadyResponded() {
    // Static, so an invitation item can call this after its own destruction. Without a screen
    // manager nothing happens, not even the note.
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return;
    if (BaseUIScreen* inbox = screens->GetScreen(kInbox))
        if (inbox->IsScreenEnabled()) inbox->Deactivate();
    screens->ActivateScreen("FriendListPanel");
    ChallengeNotice::Tell("Challenge closed", "This challenge is no longer open.");
}
