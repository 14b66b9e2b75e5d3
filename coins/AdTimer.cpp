// The free-coins button's rest.
#include "coins/AdTimer.h"

#include <cstdio>
#include <ctime>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/FirstSceneController.h"
#include "session/PreferenceKeys.h"

namespace {
// Keeps the free-coins button away for a fixed rest after a press: AdButtonPressed saves the end
// time and a flag, and a repeating check brings the button back once that time has passed. Both
// values live in the preferences, so a rest outlasts a restart, and OnEnable starts the check
// again. One timer at a time is registered here; a duplicate destroys itself and starts no check.
AdTimer* registered = nullptr;
constexpr const char* kCheck = "CheckForButtonReset1";
}  // namespace

AdTimer* AdTimer::instance() {
    return registered;
}

void AdTimer::Awake() {
    if (registered && registered != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
    // Works back to the wall time at which the engine started: at 12:00:30 after 30 seconds of
    // running, startWall_ becomes 12:00:00.
    const auto sinceStart = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(engine().time().realtimeSinceStartup()));
    startWall_ = Clock::now() - sinceStart;
}

void AdTimer::OnDestroy() {
    if (registered == this) registered = nullptr;
}

void AdTimer::OnEnable() {
    if (registered != this) return;
    isButtonActive = Prefs::Get(PrefKeys::IsButtonActive);
    CancelInvoke(kCheck);
    InvokeRepeating(kCheck, 1, 60, [this] { CheckForButtonReset1(); });
}

// Takes the later of the start time plus running time and the wall clock, so setting the clock
// back during a run does not lengthen the rest.
AdTimer::Clock::time_point AdTimer::Now() const {
    const auto run =
        startWall_ + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(engine().time().realtimeSinceStartup()));
    const auto wall = Clock::now();
    return run > wall ? run : wall;
}

std::string AdTimer::FormatTime(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<AdTimer::Clock::time_point> AdTimer::ParseTime(std::string_view text) {
    if (text.size() != 20) return std::nullopt;
    std::tm utc{};
    char z = 0;
    int consumed = 0;
    const std::string copy(text);
    // The %n count is not part of the 7 conversions; comparing it with 20 makes sure the whole
    // text was read.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &z, &consumed) != 7 ||
        z != 'Z' || consumed != 20)
        return std::nullopt;
    if (utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 ||
        utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60 || utc.tm_year < 1970)
        return std::nullopt;
    // tm counts years from 1900 and months from 0, so month 1 becomes 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return Clock::from_time_t(seconds);
}

void AdTimer::AdButtonPressed() {
    nextAdtime = Now() + std::chrono::seconds(kRestSeconds);
    // The end is saved before the flag drops: a flag of 0 with no end stored would not be lifted
    // by the check, which returns at once without one.
    Prefs::Set(PrefKeys::NextAdTime, FormatTime(nextAdtime));
    CancelInvoke(kCheck);
    InvokeRepeating(kCheck, 1, 10, [this] { CheckForButtonReset1(); });
    isButtonActive = 0;
    Prefs::Set(PrefKeys::IsButtonActive, 0);
}

void AdTimer::CheckForButtonReset1() {
    if (!Prefs::Has(PrefKeys::NextAdTime)) return;
    const std::optional<Clock::time_point> end = ParseTime(Prefs::Get(PrefKeys::NextAdTime));
    // Text that is not a time cannot end the rest on its own; it ends it now instead of leaving
    // the button away for good.
    if (end && *end >= Now()) return;
    if (!end) qv::Log("free coins: unreadable rest end, the button is back");
    isButtonActive = 1;
    Prefs::Set(PrefKeys::IsButtonActive, 1);
    const std::string& scene = engine().scenes().activeSceneName();
    if (scene == "Home") {
        if (FirstSceneController* home = FirstSceneController::instance()) home->EnableIcon();
    } else if (scene == "InGame" && enableInGameIcon) {
        enableInGameIcon();
    }
    // Deleted last, so a run cut short before this still finds the end and repeats the release.
    Prefs::Delete(PrefKeys::NextAdTime);
    CancelInvoke(kCheck);
}
