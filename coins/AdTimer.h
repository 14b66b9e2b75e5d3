// AdTimer: the 15-minute rest of the free-coins video button. One instance on the persistent root
// (a later duplicate removes itself). Its state survives restarts in "IsButtonActive" (1 available,
// 0 resting) and "NextAdTime" (when the rest ends, as UTC text "YYYY-MM-DDTHH:MM:SSZ").
//
// Its clock is the wall clock, or the run's own clock when that is ahead (a headless run whose
// virtual time outpaces the wall), so the rest follows the time the player sees.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"

class AdTimer : public qv::Component {
  public:
    using Clock = std::chrono::system_clock;
    static constexpr int kRestSeconds = 900;

    static AdTimer* instance();

    int isButtonActive = 1;          // 1 the button may be shown, 0 resting
    Clock::time_point nextAdtime{};  // when the rest ends
    // Shows the game scene's free-coins button again when a rest ends there; set by that
    // scene's holder (InGameVideoAdcontroller) while it lives.
    std::function<void()> enableInGameIcon;

    // A free-coins button was used: the rest starts now.
    void AdButtonPressed();
    // Ends the rest once its time has passed: the button comes back in the active scene.
    void CheckForButtonReset1();

    Clock::time_point Now() const;
    static std::string FormatTime(Clock::time_point t);
    static std::optional<Clock::time_point> ParseTime(std::string_view text);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    Clock::time_point startWall_{};  // the wall clock when the run's clock read 0
};
