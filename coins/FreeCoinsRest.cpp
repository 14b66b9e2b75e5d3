// The free-coins button at rest.
#include "coins/FreeCoinsRest.h"

#include <chrono>
#include <cmath>
#include <string>

#include "coins/AdTimer.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"

namespace {
constexpr const char* kTick = "FreeCoinsRestTick";
}

int FreeCoinsRest::MinutesLeft(double secondsLeft) {
    if (!(secondsLeft > 0)) return 0;
    return static_cast<int>(std::ceil(secondsLeft / 60.0));
}

void FreeCoinsRest::OnEnable() {
    Refresh();
}

void FreeCoinsRest::Update() {
    const AdTimer* timer = AdTimer::instance();
    if (timer && timer->isButtonActive != seenActive_) Refresh();
}

void FreeCoinsRest::Refresh() {
    const AdTimer* timer = AdTimer::instance();
    seenActive_ = timer ? timer->isButtonActive : -1;
    double left = 0;
    if (timer && timer->isButtonActive == 0) {
        // The stored end is the rest's own (it survives restarts); the timer's copy is set only
        // when a rest starts in this run.
        const auto end = AdTimer::ParseTime(Prefs::Get(PrefKeys::NextAdTime));
        left =
            std::chrono::duration<double>(end.value_or(timer->nextAdtime) - timer->Now()).count();
    }
    const int minutes = MinutesLeft(left);
    if (minutesText) minutesText->text.value = minutes > 0 ? std::to_string(minutes) + " min" : "";
    // Next when the shown minute changes (the rest's own end brings the button back).
    CancelInvoke(kTick);
    if (minutes > 0) {
        const double untilNext = left - (minutes - 1) * 60.0 + 0.05;
        Invoke(kTick, untilNext, [this] { Refresh(); });
    }
}
