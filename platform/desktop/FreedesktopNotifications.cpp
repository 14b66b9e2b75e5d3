// Desktop notifications on the session bus with sd-bus.
#include "platform/desktop/FreedesktopNotifications.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Log.h"

namespace qv {
namespace {

// Shows tray notifications over the session bus without blocking and turns clicks on them into
// callbacks. The first Show opens the bus and asks for the service's capabilities; notifications
// wait in beforeReady_ until that answer comes, then Send makes Notify calls of them, kept in
// calls_. A good reply to Notify carries an id, under which shown_ holds the tap callback for
// Signal to find. Replies and signals are dispatched from Poll, so nothing moves on unless it is
// called regularly. A lost bus puts the service state back to Unknown, and the next Show starts
// over.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr std::uint64_t kCallTimeoutUsec = 5'000'000;
constexpr size_t kMaxBodyBytes = 1000;  // a tray shows a few lines
constexpr double kPollSeconds = 0.25;   // a click is answered within this while the game idles

// sd-bus reports failures as negative errno values, so the sign is dropped before the lookup: -2
// gives the text of errno 2.
std::string ErrorText(int r) {
    return std::strerror(r < 0 ? -r : r);
}

// Cuts `s` to at most `max` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& s, size_t max) {
    if (s.size() <= max) return;
    // s[n] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut would
    // fall inside a character, so it moves back to that character's lead byte. With "aé" (61 C3
    // A9) and max 2, s[2] is A9, n drops to 1, and "a" is left.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    s.resize(n);
}

}  // namespace

// The address of a Call is the userdata of its bus call, so it lives on the heap and must stay put
// until its slot is released. Answered only marks it done, because the running callback still uses
// it; Poll frees it afterwards.
struct FreedesktopNotifications::Call {
    enum Kind { Capabilities, Notify } kind = Notify;
    FreedesktopNotifications* self = nullptr;
    sd_bus_slot* slot = nullptr;
    Waiting waiting;
    bool done = false;
};

struct FreedesktopNotifications::Callbacks {
    static int OnReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* call = static_cast<Call*>(userdata);
        call->self->Answered(*call, m);
        return 1;
    }
    static int OnSignal(sd_bus_message* m, void* userdata, sd_bus_error*) {
        static_cast<FreedesktopNotifications*>(userdata)->Signal(m);
        // Returning 0 lets other handlers see the same signal.
        return 0;
    }
};

FreedesktopNotifications::FreedesktopNotifications(std::string appName)
    : appName_(std::move(appName)) {}

FreedesktopNotifications::~FreedesktopNotifications() {
    // With an empty reason and tell=false nothing is logged and no failed callback runs during
    // destruction.
    Disconnect({}, /*tell=*/false);
}

std::string FreedesktopNotifications::EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string FreedesktopNotifications::PlainLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return out;
}

// Opens the bus once and reuses it. After a failure bus_ is null, so the next Show tries again,
// while complained_ keeps the log from repeating. A signal match that cannot be added is left out
// of matches_ and does not make Connect fail.
bool FreedesktopNotifications::Connect() {
    if (bus_) return true;
    const int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        bus_ = nullptr;
        if (!complained_) Log("notifications: no session bus (" + ErrorText(r) + ")");
        complained_ = true;
        return false;
    }
    for (const char* member : {"ActionInvoked", "NotificationClosed"}) {
        sd_bus_slot* slot = nullptr;
        // Matched by path and interface: a signal counts only from the service that gave us the
        // notification's id (see Signal).
        if (sd_bus_match_signal_async(bus_, &slot, nullptr, kPath, kInterface, member,
                                      &Callbacks::OnSignal, nullptr, this) >= 0)
            matches_.push_back(slot);
    }
    return true;
}

void FreedesktopNotifications::Disconnect(const std::string& why, bool tell) {
    if (!why.empty()) Log("notifications: " + why);
    // Slots are released before the bus closes, so no reply or signal callback can reach this
    // object from the old connection.
    for (sd_bus_slot* s : matches_)
        sd_bus_slot_unref(s);
    matches_.clear();
    for (auto& call : calls_)
        if (call->slot) call->slot = sd_bus_slot_unref(call->slot);
    // Moved out before the callbacks below run: a failed callback may call Show, which can open a
    // new bus and put new calls in calls_.
    std::list<std::unique_ptr<Call>> calls;
    calls.swap(calls_);
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
    service_ = Service::Unknown;
    shown_.clear();
    if (!tell) return;
    // Whatever was on its way is lost; say so to those waiting.
    for (auto& call : calls)
        if (call->kind == Call::Notify && call->waiting.failed) call->waiting.failed();
    FailAll(why);
}

void FreedesktopNotifications::FailAll(const std::string& why) {
    std::vector<Waiting> waiting;
    // Emptied first, so a failed callback that calls Show queues into a fresh vector and not into
    // the one being walked.
    waiting.swap(beforeReady_);
    if (!waiting.empty() && !complained_) Log("notifications: not shown: " + why);
    complained_ = true;
    for (auto& w : waiting)
        if (w.failed) w.failed();
}

void FreedesktopNotifications::Show(const TrayNotification& notification, Tapped tapped,
                                    Failed failed) {
    if (!Connect()) {
        if (failed) failed();
        return;
    }
    Waiting w{notification, std::move(tapped), std::move(failed)};
    if (service_ == Service::Ready) {
        Send(std::move(w));
        return;
    }
    // Queued before asking, so that FailAll also reaches this notification if the question cannot
    // be sent. Three Shows before the answer make one GetCapabilities call and three queued
    // entries, since the first one moves service_ to Asking.
    beforeReady_.push_back(std::move(w));
    if (service_ == Service::Unknown) AskCapabilities();
}

void FreedesktopNotifications::AskCapabilities() {
    auto call = std::make_unique<Call>();
    call->kind = Call::Capabilities;
    call->self = this;
    sd_bus_message* m = nullptr;
    int r =
        sd_bus_message_new_method_call(bus_, &m, kService, kPath, kInterface, "GetCapabilities");
    if (r >= 0)
        r = sd_bus_call_async(bus_, &call->slot, m, &Callbacks::OnReply, call.get(),
                              kCallTimeoutUsec);
    sd_bus_message_unref(m);
    // service_ has not left Unknown at this point, so a later Show asks again.
    if (r < 0) {
        FailAll("the notification service cannot be asked (" + ErrorText(r) + ")");
        return;
    }
    service_ = Service::Asking;
    calls_.push_back(std::move(call));
}

void FreedesktopNotifications::Send(Waiting w) {
    auto call = std::make_unique<Call>();
    call->kind = Call::Notify;
    call->self = this;
    std::string summary = PlainLine(w.notification.title);
    std::string body = markup_ ? EscapeMarkup(w.notification.body) : w.notification.body;
    CutUtf8(summary, kMaxBodyBytes);
    // The longest entities, &apos; and &quot;, take 6 bytes for one character, so a body of 1000
    // quotes becomes 6000 bytes and still fits.
    CutUtf8(body, kMaxBodyBytes * 6);  // escaping may grow it
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &m, kService, kPath, kInterface, "Notify");
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    if (r >= 0)
        r = sd_bus_message_append(m, "susss", appName_.c_str(), 0u, "", summary.c_str(),
                                  body.c_str());
    // Actions are sent as key and label pairs, so one action is an array of 2 strings. Without it
    // a click would have no action to report back to Signal.
    if (r >= 0) r = sd_bus_message_append(m, "as", 2, "default", "Open");
    if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 1, "urgency", "y", 1);
    if (r >= 0) r = sd_bus_message_append(m, "i", -1);
    if (r >= 0)
        r = sd_bus_call_async(bus_, &call->slot, m, &Callbacks::OnReply, call.get(),
                              kCallTimeoutUsec);
    sd_bus_message_unref(m);
    if (r < 0) {
        Log("notifications: Notify cannot be sent (" + ErrorText(r) + ")");
        if (w.failed) w.failed();
        return;
    }
    // Moved only once the call is under way, as the failure branch above still needs w.failed.
    call->waiting = std::move(w);
    calls_.push_back(std::move(call));
}

// Runs inside sd_bus_process, called from Poll. A timeout also arrives here, as an error reply
// made by sd-bus, so a silent service ends in the failure path after kCallTimeoutUsec.
void FreedesktopNotifications::Answered(Call& call, sd_bus_message* reply) {
    call.done = true;
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    if (call.kind == Call::Capabilities) {
        if (error) {
            service_ = Service::Unknown;  // asked again at the next Show
            FailAll(std::string("no notification service (") +
                    (error->message ? error->message : error->name) + ")");
            return;
        }
        char** caps = nullptr;
        // The array and its strings belong to the caller, hence the frees. If the list cannot be
        // read, markup_ is left as it was and the service still counts as ready.
        if (sd_bus_message_read_strv(reply, &caps) >= 0 && caps) {
            for (char** c = caps; *c; ++c) {
                if (std::strcmp(*c, "body-markup") == 0) markup_ = true;
                std::free(*c);
            }
            std::free(static_cast<void*>(caps));
        }
        // Set before the queue is sent, so a Show made from a failed callback in the loop goes
        // straight to Send. Clearing complained_ lets a later outage be logged again.
        service_ = Service::Ready;
        complained_ = false;
        std::vector<Waiting> waiting;
        waiting.swap(beforeReady_);
        for (auto& w : waiting)
            Send(std::move(w));
        return;
    }
    std::uint32_t id = 0;
    if (error || sd_bus_message_read(reply, "u", &id) < 0) {
        Log(std::string("notifications: not shown (") +
            (error && error->message ? error->message : "an unreadable answer") + ")");
        if (call.waiting.failed) call.waiting.failed();
        return;
    }
    // The unique name of whoever answered, which Signal compares with a signal's sender. Ids mean
    // something only together with the service that gave them.
    if (const char* sender = sd_bus_message_get_sender(reply)) serviceOwner_ = sender;
    shown_[id] = std::move(call.waiting.tapped);
}

void FreedesktopNotifications::Signal(sd_bus_message* m) {
    const char* sender = sd_bus_message_get_sender(m);
    if (!sender || serviceOwner_ != sender) return;  // not the service that showed ours
    std::uint32_t id = 0;
    if (sd_bus_message_is_signal(m, kInterface, "ActionInvoked")) {
        const char* action = nullptr;
        if (sd_bus_message_read(m, "us", &id, &action) < 0) return;
        const auto it = shown_.find(id);
        if (it == shown_.end()) return;  // not one of ours
        // The entry is taken out before the callbacks run, so a second signal for the same id
        // finds nothing, and a callback may call Show without disturbing the iterator. activated_
        // goes first, ahead of the notification's own action.
        Tapped tapped = std::move(it->second);
        shown_.erase(it);
        if (activated_) activated_();
        if (tapped) tapped();
        return;
    }
    if (sd_bus_message_is_signal(m, kInterface, "NotificationClosed")) {
        std::uint32_t reason = 0;
        if (sd_bus_message_read(m, "uu", &id, &reason) >= 0) shown_.erase(id);
    }
}

void FreedesktopNotifications::Poll() {
    if (!bus_) return;
    // At most 64 steps a call, so a busy bus cannot hold up the frame; what is left waits for the
    // next Poll.
    for (int i = 0; i < 64; ++i) {
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) {
            Disconnect("the session bus went away (" + ErrorText(r) + ")", /*tell=*/true);
            return;
        }
        if (r == 0) break;
    }
    // Done outside sd_bus_process, when no reply callback is still using its Call or slot.
    calls_.remove_if([](const std::unique_ptr<Call>& c) {
        if (!c->done) return false;
        if (c->slot) sd_bus_slot_unref(c->slot);
        return true;
    });
}

double FreedesktopNotifications::SecondsUntilPoll() const {
    // An open bus alone needs no polling. A shown notification does, until it is clicked or
    // closed.
    if (!bus_ || (calls_.empty() && beforeReady_.empty() && shown_.empty()))
        return std::numeric_limits<double>::infinity();
    return kPollSeconds;
}

bool FreedesktopNotifications::Flush(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Polling comes before the deadline check, so even Flush(0) handles what has already
        // arrived. A missing or lost bus also returns true, as nothing can be answered any more.
        Poll();
        if (!bus_ || (calls_.empty() && beforeReady_.empty())) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        // Sleeps until the bus has something to do or the time is up; the loop then polls again
        // and checks the deadline itself.
        sd_bus_wait(bus_, static_cast<std::uint64_t>(
                              std::chrono::duration_cast<std::chrono::microseconds>(left).count()));
    }
}

}  // namespace qv
