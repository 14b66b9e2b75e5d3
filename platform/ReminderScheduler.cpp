// Reminders kept on disk, shown in the tray when due, handed to the service manager at quit.
#include "platform/ReminderScheduler.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/NotificationTray.h"

namespace qv {
namespace {

// Each reminder is one entry in entries_, and its handedOver flag decides who shows it: ShowDue
// and SecondsUntilDue skip entries whose flag is set. The constructor loads the file, clears those
// flags and shows what is overdue; Update then repeats the ShowDue pass against the current time.
// An id of 0 marks an entry for removal after a loop, which works because Read and
// SendRepeatingNotification admit only ids above 0. Changes to the list are followed by Save, and
// HandOver belongs last because it sets the flags that the next start looks for.
std::int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The next time after `now` in the rhythm of `e` (e.dueMs <= now); false for a one-off.
bool Advance(ReminderScheduler::Entry& e, std::int64_t now) {
    if (e.intervalMs <= 0) return false;
    // The extra 1 puts the result strictly after `now`: due 1000, interval 500 and now 2200 give 3
    // steps and a new due time of 2500.
    const std::int64_t missed = (now - e.dueMs) / e.intervalMs + 1;
    e.dueMs += missed * e.intervalMs;
    return true;
}

// Rounds up so that a delay is not cut short and a small interval does not become 0, which would
// mean once: 1 ms gives 1, 1500 ms gives 2.
std::int64_t CeilSeconds(std::int64_t ms) {
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}

}  // namespace

ReminderScheduler::ReminderScheduler(std::filesystem::path file, NotificationTray* tray,
                                     ReminderTimers* timers, Clock now)
    : file_(std::move(file)), tray_(tray), timers_(timers), now_(std::move(now)) {
    if (!now_) now_ = SystemNowMs;
    entries_ = Read(file_);
    // The service manager showed what fell due while the game was closed: the game keeps the
    // reminders from here on, in their rhythm.
    bool changed = false;
    const std::int64_t t = now_();
    for (Entry& e : entries_) {
        if (!e.handedOver) continue;
        if (timers_) timers_->Cancel(e.id);
        e.handedOver = false;
        changed = true;
        if (e.dueMs <= t && !Advance(e, t)) e.id = 0;  // a one-off that was shown
    }
    // These must go before ShowDue, which would find them past due with the flag cleared and show
    // the one-off a second time.
    if (changed) std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    ShowDue(/*atStart=*/true);
    if (changed) Save();
}

// A tray callback may outlive this object, so Show's action callback tests this flag before it
// touches any member.
ReminderScheduler::~ReminderScheduler() {
    *alive_ = false;
}

std::vector<ReminderScheduler::Entry> ReminderScheduler::Read(const std::filesystem::path& file) {
    std::vector<Entry> out;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, a syntax error yields a discarded value, which is not an object and so
    // takes the unreadable path below.
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object() || !j.contains("reminders") || !j["reminders"].is_array()) {
        Log("reminders: " + file.string() + " is unreadable; no reminder is kept");
        return out;
    }
    for (const auto& r : j["reminders"]) {
        if (!r.is_object()) continue;
        Entry e;
        // The key is tested first because indexing a const json object with a missing key is
        // undefined. A value of another type, even a fractional number, reads as 0.
        const auto number = [&](const char* key) -> std::int64_t {
            return r.contains(key) && r[key].is_number_integer() ? r[key].get<std::int64_t>() : 0;
        };
        const auto string = [&](const char* key) -> std::string {
            return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : "";
        };
        e.id = static_cast<int>(number("id"));
        e.dueMs = number("due_ms");
        e.intervalMs = std::max<std::int64_t>(0, number("interval_ms"));
        e.title = string("title");
        e.message = string("message");
        e.handedOver = r.contains("handed_over") && r["handed_over"].is_boolean() &&
                       r["handed_over"].get<bool>();
        // A missing or mistyped id or due time has become 0 by now, so that entry is dropped while
        // the rest still load.
        if (e.id > 0 && e.dueMs > 0) out.push_back(std::move(e));
    }
    return out;
}

void ReminderScheduler::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries_)
        list.push_back({{"id", e.id},
                        {"due_ms", e.dueMs},
                        {"interval_ms", e.intervalMs},
                        {"title", e.title},
                        {"message", e.message},
                        {"handed_over", e.handedOver}});
    // Writing beside the real file and then renaming means that a write error caught below leaves
    // the previous reminders in place. The inner block closes the stream before the rename.
    const std::filesystem::path staged = file_.string() + ".new";
    {
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        // Invalid UTF-8 in a title or message is replaced; the library's default handler would
        // throw instead.
        out << nlohmann::json{{"reminders", list}}.dump(-1, ' ', false,
                                                        nlohmann::json::error_handler_t::replace);
        if (!out) {
            Log("reminders: " + file_.string() + " cannot be written");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(staged, file_, ec);
    if (ec) Log("reminders: " + file_.string() + " cannot be written: " + ec.message());
}

void ReminderScheduler::ClearAll() {
    if (timers_)
        for (const Entry& e : entries_)
            if (e.handedOver) timers_->Cancel(e.id);
    // An empty list returns here without touching the disk.
    if (entries_.empty()) return;
    entries_.clear();
    Save();
}

void ReminderScheduler::SendRepeatingNotification(const RepeatingNotification& n) {
    if (n.id <= 0) {
        Log("reminders: a reminder needs an id above 0");
        return;
    }
    // Sending an id again replaces the earlier reminder, so an id has at most one entry from this
    // call.
    std::erase_if(entries_, [&](const Entry& e) { return e.id == n.id; });
    Entry e;
    e.id = n.id;
    // A negative delay counts as 0, which makes the reminder due at the next Update.
    e.dueMs = now_() + std::max<std::int64_t>(0, n.delayMs);
    e.intervalMs = std::max<std::int64_t>(0, n.intervalMs);
    e.title = n.title;
    e.message = n.message;
    entries_.push_back(std::move(e));
    Save();
}

void ReminderScheduler::Update() {
    if (timers_) timers_->Poll();
    ShowDue(/*atStart=*/false);
}

double ReminderScheduler::SecondsUntilDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    const std::int64_t t = now_();
    // An overdue reminder counts as 0 rather than a negative wait; one due in 1500 ms gives 1.5.
    for (const Entry& e : entries_)
        if (!e.handedOver) soonest = std::min(soonest, std::max<double>(0, (e.dueMs - t) / 1000.0));
    return soonest;
}

void ReminderScheduler::ShowDue(bool atStart) {
    const std::int64_t t = now_();
    bool changed = false;
    for (Entry& e : entries_) {
        if (e.handedOver || e.dueMs > t) continue;
        if (atStart) Log("reminders: reminder " + std::to_string(e.id) + " fell due while closed");
        Show(e);
        // Erasing here would invalidate the loop, so a finished one-off is only marked. With a
        // null tray, Show does nothing but the entry still advances or goes.
        if (!Advance(e, t)) e.id = 0;
        changed = true;
    }
    // This runs once per frame, so the file is written only when a reminder was due.
    if (!changed) return;
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    Save();
}

void ReminderScheduler::Show(const Entry& e) {
    if (!tray_) return;
    std::weak_ptr<bool> alive = alive_;
    tray_->Show(
        {e.title, e.message},
        [this, alive] {
            // handler_ is read when the player acts, so a handler set after the reminder was shown
            // still gets the call.
            if (alive.expired() || !*alive.lock()) return;
            if (handler_) handler_("default");
        },
        [id = e.id] { Log("reminders: reminder " + std::to_string(id) + " could not be shown"); });
}

void ReminderScheduler::HandOver() {
    if (!timers_ || entries_.empty()) return;
    if (!timers_->Available()) {
        Log("reminders: no service manager; reminders due meanwhile show at the next start");
        return;
    }
    const std::int64_t t = now_();
    for (Entry& e : entries_) {
        // A reminder already past due gets a delay of 0, and a one-off keeps its interval of 0.
        timers_->Schedule(e.id, CeilSeconds(e.dueMs - t), CeilSeconds(e.intervalMs));
        e.handedOver = true;
    }
    // Saved after the flags are set, so that the next start knows which timers to cancel and does
    // not show those reminders twice.
    Save();
    timers_->Finish(5);
}

}  // namespace qv
