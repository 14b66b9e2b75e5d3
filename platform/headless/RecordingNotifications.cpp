// The recording push SDK, tray and reminder scheduler.
#include "platform/headless/RecordingNotifications.h"

#include <algorithm>
#include <utility>

namespace qv {

// ------------------------------------------------------------------------- push

RecordingPushMessaging::~RecordingPushMessaging() {
    // Both inner handlers capture this object, so they are removed before it goes; inner_ must
    // therefore still exist here. The tokens mean something only once listening_ is set.
    if (inner_ && listening_) {
        inner_->Unsubscribe(innerToken_);
        inner_->Unsubscribe(innerMessage_);
    }
}

void RecordingPushMessaging::ListenToInner() {
    // Both Subscribe methods call this, and a second inner subscription would record and raise
    // every event twice.
    if (!inner_ || listening_) return;
    listening_ = true;
    innerToken_ = inner_->SubscribeTokenReceived([this](const std::string& t) { InjectToken(t); });
    innerMessage_ =
        inner_->SubscribeMessageReceived([this](const PushMessage& m) { InjectMessage(m); });
}

void RecordingPushMessaging::InjectToken(const std::string& token) {
    // Recorded before it is raised, so a handler that looks at tokens() already finds it.
    tokens_.push_back(token);
    subscribers_.RaiseToken(token);
}

void RecordingPushMessaging::InjectMessage(const PushMessage& message) {
    messages_.push_back(message);
    subscribers_.RaiseMessage(message);
}

PushDependencyStatus RecordingPushMessaging::CheckDependencies() {
    ++checks_;
    return inner_ ? inner_->CheckDependencies() : status;
}

void RecordingPushMessaging::FixDependencies(std::function<void()> done) {
    ++fixes_;
    if (inner_) {
        inner_->FixDependencies(std::move(done));
        return;
    }
    // The callback is parked until FinishFixes, which lets a test observe the time while a fix is
    // still running.
    pendingFixes_.push_back(std::move(done));
}

void RecordingPushMessaging::FinishFixes() {
    // Changed before the callbacks run, so one that calls CheckDependencies again sees the outcome
    // of the fix.
    status = statusAfterFix;
    std::vector<std::function<void()>> done;
    // A callback may ask for another fix; that one goes into the emptied member and waits for the
    // next FinishFixes, instead of growing the vector being looped over.
    done.swap(pendingFixes_);
    for (auto& d : done)
        if (d) d();
}

PushMessaging::Subscription RecordingPushMessaging::SubscribeTokenReceived(TokenHandler handler) {
    ++tokenSubscriptions_;
    const Subscription s = subscribers_.AddToken(std::move(handler));
    // Comes after the handler is added, so that anything the inner SDK delivers while being
    // subscribed to still reaches it.
    ListenToInner();
    return s;
}

PushMessaging::Subscription RecordingPushMessaging::SubscribeMessageReceived(
    MessageHandler handler) {
    ++messageSubscriptions_;
    const Subscription s = subscribers_.AddMessage(std::move(handler));
    ListenToInner();
    return s;
}

// ------------------------------------------------------------------------- tray

void RecordingNotificationTray::Show(const TrayNotification& notification, Tapped tapped,
                                     Failed failed) {
    if (!available) {
        if (failed) failed();
        return;
    }
    // shown_ and taps_ grow together, so notification number n has its entry and its handler at
    // index n - 1 in both. A failed one takes no number.
    shown_.push_back({static_cast<int>(shown_.size()) + 1, notification, false});
    taps_.push_back(std::move(tapped));
}

bool RecordingNotificationTray::Tap(int number) {
    if (number < 1 || number > static_cast<int>(shown_.size())) return false;
    Shown& s = shown_[number - 1];
    if (s.tapped) return false;
    s.tapped = true;
    // Moved out before the call, because the handler may show another notification and so
    // reallocate taps_.
    Tapped tapped = std::move(taps_[number - 1]);
    if (tapped) tapped();
    return true;
}

// ------------------------------------------------------------------------- reminders

void RecordingLocalNotifications::ClearAll() {
    ++clears_;
    calls_.push_back("clear");
    scheduled_.clear();
}

void RecordingLocalNotifications::SendRepeatingNotification(
    const RepeatingNotification& notification) {
    calls_.push_back("send " + std::to_string(notification.id));
    // Sending an id again replaces the earlier reminder and moves it to the end: ids 1, 2, then 1
    // again leave 2, 1.
    std::erase_if(scheduled_, [&](const auto& n) { return n.id == notification.id; });
    scheduled_.push_back(notification);
}

// The pointer leads into scheduled_ and holds only until the next send or clear.
const RepeatingNotification* RecordingLocalNotifications::Find(int id) const {
    for (const auto& n : scheduled_)
        if (n.id == id) return &n;
    return nullptr;
}

bool RecordingLocalNotifications::Fire(int id) {
    const RepeatingNotification* n = Find(id);
    if (!n) return false;
    // The reminder stays scheduled and can fire again. True means only that the id was found, even
    // with no tray or one that fails to show it.
    if (tray_)
        tray_->Show(
            {n->title, n->message}, [this] { ChooseAction("default"); }, nullptr);
    return true;
}

void RecordingLocalNotifications::ChooseAction(const std::string& identifier) {
    if (handler_) handler_(identifier);
}

}  // namespace qv
