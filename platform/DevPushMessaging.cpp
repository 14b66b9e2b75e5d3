// The development push channel over HTTP: registration, long polls, retries, the tray.
#include "platform/DevPushMessaging.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/NotificationTray.h"
#include "platform/UrlEncoding.h"

namespace qv {
namespace {

constexpr size_t kMaxMessagesPerAnswer = 100;  // the channel queues at most this many
// Entries beyond this are left out of the parsed data; rawData still has them.
constexpr size_t kMaxDataEntries = 64;
// Keys longer than this are skipped rather than cut.
constexpr size_t kMaxTextBytes = 4096;  // of one data value, a title or a text
// A long poll that comes back empty sooner than this was not held by the server (one that is
// stopping answers at once): the next one waits a little, so nothing spins.
constexpr double kShortestEmptyPoll = 1.0;

// A token as the channel issues them: lower-case hex, at most 64 characters.
bool IsToken(const std::string& t) {
    // Applied to the stored token as well as to the server's answer, so a damaged state file leads
    // to a new registration.
    return !t.empty() && t.size() <= 64 && std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// A value that is not a string gives an empty text. The limit counts bytes, not characters.
std::string Text(const nlohmann::json& v) {
    std::string s = v.is_string() ? v.get<std::string>() : std::string();
    if (s.size() > kMaxTextBytes) s.resize(kMaxTextBytes);
    return s;
}

// Measures how long a poll was held. The steady clock does not jump when the system time is
// changed, and now_ would not do, as it moves only in Update.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DevPushMessaging::DevPushMessaging(HttpClient& http, std::string serverBase, NotificationTray* tray,
                                   std::filesystem::path stateFile)
    : DevPushMessaging(http, std::move(serverBase), tray, std::move(stateFile), Timing{}) {}

DevPushMessaging::DevPushMessaging(HttpClient& http, std::string serverBase, NotificationTray* tray,
                                   std::filesystem::path stateFile, Timing timing)
    : http_(http),
      base_(std::move(serverBase)),
      tray_(tray),
      stateFile_(std::move(stateFile)),
      timing_(timing) {
    while (!base_.empty() && base_.back() == '/')
        base_.pop_back();
    // Loaded here so that Start already knows whether there is a token to resume with.
    LoadState();
}

DevPushMessaging::~DevPushMessaging() {
    *alive_ = false;
}

// ------------------------------------------------------------------------- state on disk

void DevPushMessaging::LoadState() {
    if (stateFile_.empty()) return;
    std::ifstream in(stateFile_, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto state = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // The token decides: without a valid one the stored ack is ignored too, since it belongs to
    // that token's queue.
    if (!state.is_object() || !state.contains("token") || !state["token"].is_string() ||
        !IsToken(state["token"].get<std::string>())) {
        Log("push: the stored registration is unreadable; registering again");
        return;
    }
    token_ = state["token"].get<std::string>();
    // A negative number is raised to 0, so a bad file cannot send a negative acknowledgement.
    if (state.contains("ack") && state["ack"].is_number_integer())
        ack_ = std::max<std::int64_t>(0, state["ack"].get<std::int64_t>());
}

void DevPushMessaging::SaveState() const {
    if (stateFile_.empty()) return;
    std::error_code ec;
    // No token means no registration, so the file goes. The error code keeps a file that does not
    // exist from throwing.
    if (token_.empty()) {
        std::filesystem::remove(stateFile_, ec);
        return;
    }
    // Written beside the old one and renamed over it, readable by this user only.
    const std::filesystem::path staged = stateFile_.string() + ".new";
    {
        // The mask applies to the whole process, so it is put back right after the open that
        // creates the file. With 077 a default mode of 0666 becomes 0600.
        const mode_t old = ::umask(077);
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        ::umask(old);
        out << nlohmann::json{{"token", token_}, {"ack", ack_}}.dump();
        if (!out) {
            Log("push: the registration cannot be stored");
            return;
        }
    }
    // The block above has closed the stream, so the text is written out before the rename.
    // Replacing in one step means a stop halfway leaves the old state readable.
    std::filesystem::rename(staged, stateFile_, ec);
    if (ec) Log("push: the registration cannot be stored: " + ec.message());
}

// ------------------------------------------------------------------------- the SDK's face

PushDependencyStatus DevPushMessaging::CheckDependencies() {
    // An empty base also keeps Start from sending anything, so the status and the behaviour agree.
    return base_.empty() ? PushDependencyStatus::UnavailableMissing
                         : PushDependencyStatus::Available;
}

void DevPushMessaging::FixDependencies(std::function<void()> done) {
    // There is nothing to install: the channel is there when the server is.
    fixesDone_.push_back(std::move(done));
}

PushMessaging::Subscription DevPushMessaging::SubscribeTokenReceived(TokenHandler handler) {
    // The handler is added before Start, so a token or message that arrives finds it. The first
    // subscription of either kind opens the channel; later ones just add a handler.
    const Subscription s = subscribers_.AddToken(std::move(handler));
    Start();
    return s;
}

PushMessaging::Subscription DevPushMessaging::SubscribeMessageReceived(MessageHandler handler) {
    const Subscription s = subscribers_.AddMessage(std::move(handler));
    Start();
    return s;
}

// Hands out what was held back, then starts a retry that is due. Its time is also the clock for
// retries, so it has to be called regularly for them to happen.
void DevPushMessaging::Update(double now) {
    now_ = now;
    if (tokenToHand_ && subscribers_.HasTokenHandlers()) {
        // Taken out before the handlers run, so a handler that calls back into this class cannot
        // have the same token raised twice.
        const std::string token = std::move(*tokenToHand_);
        tokenToHand_.reset();
        subscribers_.RaiseToken(token);
    }
    if (!waiting_.empty() && subscribers_.HasMessageHandlers()) {
        // Swapped out first because handlers may lead to new entries, and growing the vector
        // during the loop would invalidate the iteration.
        std::vector<PushMessage> due;
        due.swap(waiting_);
        for (const PushMessage& m : due)
            subscribers_.RaiseMessage(m);
    }
    // With no foreground test set, the game counts as being in front. A message that finds no
    // handler moves on to waiting_ and goes out in a later Update.
    if (!forForeground_.empty() && (!inForeground_ || inForeground_())) {
        std::vector<PushMessage> due;
        due.swap(forForeground_);
        for (const PushMessage& m : due)
            DeliverNow(m);
    }
    if (!fixesDone_.empty()) {
        std::vector<std::function<void()>> done;
        done.swap(fixesDone_);
        for (auto& d : done)
            if (d) d();
    }
    if (retryAt_ && now_ >= *retryAt_) {
        // Both retry fields are cleared before the request starts, since its answer may schedule
        // the next retry.
        retryAt_.reset();
        const Request what = std::exchange(retry_, Request::None);
        if (what == Request::Register)
            Register();
        else if (what == Request::Drain || what == Request::LongPoll)
            Poll(what == Request::Drain);
    }
}

// Zero means something can be handed out now; infinity means no retry is scheduled. With a retry
// due at 12 and the last Update at 10 the result is 2.
double DevPushMessaging::SecondsUntilUpdate() const {
    if ((tokenToHand_ && subscribers_.HasTokenHandlers()) ||
        (!waiting_.empty() && subscribers_.HasMessageHandlers()) || !fixesDone_.empty())
        return 0;
    if (retryAt_) return std::max(0.0, *retryAt_ - now_);
    return std::numeric_limits<double>::infinity();
}

// ------------------------------------------------------------------------- the channel

std::string DevPushMessaging::RegisterUrl() const {
    return base_ + "/push/register";
}

// The acknowledgement travels with the next poll instead of in a request of its own. With token
// ab12 and ack_ 7, a drain asks for token=ab12&timeout=0&ack=7.
std::string DevPushMessaging::PollUrl(int timeoutSeconds) const {
    return base_ + "/push/poll?token=" + PercentEncode(token_) +
           "&timeout=" + std::to_string(timeoutSeconds) + "&ack=" + std::to_string(ack_);
}

void DevPushMessaging::Start() {
    // Without a server started_ stays false and nothing is sent.
    if (started_ || base_.empty()) return;
    started_ = true;
    if (token_.empty()) {
        Register();
        return;
    }
    // Left for Update rather than raised here, so the caller has its subscription before the
    // handler runs.
    tokenToHand_ = token_;
    // What the channel kept while the game was not running goes to the tray first.
    Poll(/*drain=*/true);
}

void DevPushMessaging::Register() {
    inFlight_ = Request::Register;
    std::weak_ptr<bool> alive = alive_;
    http_.Get(RegisterUrl(), timing_.registerTimeout, [this, alive](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        Registered(r);
    });
}

// Stores a new token with a fresh queue, hands the token on and begins the long polls. A failure
// of any kind leaves the token as it was and tries again later.
void DevPushMessaging::Registered(const HttpResponse& r) {
    inFlight_ = Request::None;
    const auto body = nlohmann::json::parse(r.body, nullptr, /*allow_exceptions=*/false);
    if (r.networkError || r.httpError || !body.is_object() || !body.contains("token") ||
        !body["token"].is_string() || !IsToken(body["token"].get<std::string>())) {
        Log("push: registration failed (" + (r.error.empty() ? r.body.substr(0, 120) : r.error) +
            ")");
        RetryLater(Request::Register);
        return;
    }
    // The next failure starts again from the shortest pause.
    retryPause_ = 0;
    token_ = body["token"].get<std::string>();
    ack_ = 0;  // a new token starts a new queue
    SaveState();
    if (subscribers_.HasTokenHandlers())
        subscribers_.RaiseToken(token_);
    else
        tokenToHand_ = token_;
    Poll(/*drain=*/false);  // nobody can have queued anything for a token this new
}

// A drain asks with timeout 0 and returns what is queued; a long poll lets the server hold the
// request for up to pollSeconds. The client waits answerMargin longer than that, so the server's
// own empty answer can arrive before the request times out.
void DevPushMessaging::Poll(bool drain) {
    inFlight_ = drain ? Request::Drain : Request::LongPoll;
    const int seconds = drain ? 0 : timing_.pollSeconds;
    const double startedAt = SteadySeconds();
    std::weak_ptr<bool> alive = alive_;
    http_.Get(PollUrl(seconds), seconds + timing_.answerMargin,
              [this, alive, drain, startedAt](const HttpResponse& r) {
                  if (alive.expired() || !*alive.lock()) return;
                  inFlight_ = Request::None;
                  Polled(drain, SteadySeconds() - startedAt, r);
              });
}

// Handles one poll answer and decides what follows: a new registration, a pause or the next long
// poll. Apart from a refused token and failed requests, the messages are delivered before that
// choice is made.
void DevPushMessaging::Polled(bool drain, double heldSeconds, const HttpResponse& r) {
    // Tested before the general failure check, which would go on retrying with the same refused
    // token. SaveState with an empty token removes the stored file.
    if (r.status == 400 && r.body.find("unknown push token") != std::string::npos) {
        // The server no longer knows this device (a new database): register again.
        Log("push: the server does not know this device's token; registering again");
        token_.clear();
        ack_ = 0;
        SaveState();
        RetryLater(Request::Register);
        return;
    }
    const auto body = nlohmann::json::parse(r.body, nullptr, /*allow_exceptions=*/false);
    if (r.networkError || r.httpError || !body.is_object() || !body.contains("messages") ||
        !body["messages"].is_array()) {
        RetryLater(drain ? Request::Drain : Request::LongPoll);
        return;
    }
    // Drained messages arrived while the game was away, so they go to the tray even if it is in
    // front now. Those of a long poll do so only when the foreground test says it is not.
    const bool toTray = drain || (inForeground_ && !inForeground_());
    size_t handed = 0, seen = 0;
    for (const nlohmann::json& m : body["messages"]) {
        // Entries past the limit do not move ack_, so they are not acknowledged by this answer.
        if (seen++ >= kMaxMessagesPerAnswer) break;
        std::int64_t id = 0;
        // A message without a usable id keeps 0: it is neither taken for a repeat nor able to move
        // ack_.
        if (m.is_object() && m.contains("id") && m["id"].is_number_integer())
            id = m["id"].get<std::int64_t>();
        // With ack_ at 7, ids 5 and 7 are skipped and 8 is handled.
        if (id > 0 && id <= ack_) continue;  // handed over before; its answer was lost
        auto message = ParseMessage(m);
        // Moved even when parsing failed; otherwise an unreadable message would come back with
        // each poll.
        if (id > ack_) ack_ = id;
        if (!message) {
            Log("push: a message that is not one was dropped");
            continue;
        }
        ++handed;
        Deliver(std::move(*message), toTray);
    }
    // Saved after delivery: if the game stops in between, the messages come again instead of being
    // lost.
    if (handed > 0 || seen > 0) SaveState();
    // Messages that could not be read also end here when nothing else came with them. The pause
    // prevents a tight loop of identical answers.
    if (seen > 0 && handed == 0) {
        // Only messages handed over before: the server did not take the acknowledgement.
        RetryLater(Request::LongPoll);
        return;
    }
    // A drain is meant to return at once, so it is exempt. A long poll that comes back empty after
    // 0.2 seconds pauses; one held for 20 goes straight to the next.
    if (!drain && seen == 0 && heldSeconds < kShortestEmptyPoll) {
        RetryLater(Request::LongPoll);
        return;
    }
    retryPause_ = 0;
    Poll(/*drain=*/false);
}

// The pause doubles up to the limit: with a first retry of 2 and a longest of 60 it runs 2, 4, 8,
// 16, 32, 60, 60. It counts from the last Update, and a new call replaces the retry already
// planned.
void DevPushMessaging::RetryLater(Request what) {
    retryPause_ =
        retryPause_ <= 0 ? timing_.firstRetry : std::min(retryPause_ * 2, timing_.longestRetry);
    retry_ = what;
    retryAt_ = now_ + retryPause_;
}

// ------------------------------------------------------------------------- messages

std::optional<PushMessage> DevPushMessaging::ParseMessage(const nlohmann::json& message) {
    if (!message.is_object()) return std::nullopt;
    PushMessage m;
    if (message.contains("data")) {
        const nlohmann::json& data = message["data"];
        if (!data.is_object()) return std::nullopt;
        for (const auto& [key, value] : data.items()) {
            if (m.data.size() >= kMaxDataEntries) break;
            if (key.empty() || key.size() > kMaxTextBytes) continue;
            // Numbers and booleans become their JSON text, so 5 gives "5" and true gives "true".
            // Arrays, objects and nulls are found in rawData alone.
            if (value.is_string())
                m.data[key] = Text(value);
            else if (value.is_number() || value.is_boolean())
                m.data[key] = value.dump();
        }
        // The whole data object, without the limits above. The replace handler keeps invalid UTF-8
        // from making dump throw.
        m.rawData = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (message.contains("title")) m.title = Text(message["title"]);
    if (message.contains("body")) m.body = Text(message["body"]);
    return m;
}

// Chooses between handing over now, showing in the tray and, where there is no tray, holding the
// message until the game is in front.
void DevPushMessaging::Deliver(PushMessage message, bool toTray) {
    const bool hasText = !message.title.empty() || !message.body.empty();
    if (!toTray || !hasText) {  // a message without texts is the app's own business
        DeliverNow(message);
        return;
    }
    if (!tray_) {
        forForeground_.push_back(std::move(message));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const TrayNotification shown{message.title, message.body};
    // The callbacks hold their own copies of the message because they can run long after this
    // call. Opening the notification marks that copy and delivers it; the other callback queues it
    // for Update to hand over in the foreground.
    tray_->Show(
        shown,
        [this, alive, message]() mutable {
            if (alive.expired() || !*alive.lock()) return;
            message.notificationOpened = true;
            DeliverNow(message);
        },
        [this, alive, message] {
            if (alive.expired() || !*alive.lock()) return;
            forForeground_.push_back(message);
        });
}

// Without a handler the message waits, and Update raises it once one has subscribed.
void DevPushMessaging::DeliverNow(const PushMessage& message) {
    if (subscribers_.HasMessageHandlers())
        subscribers_.RaiseMessage(message);
    else
        waiting_.push_back(message);
}

}  // namespace qv
