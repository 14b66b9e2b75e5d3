// LevelClearPopUp: the popup after a completed level. When shown it writes its texts: the level,
// "YOU WON" with the reward for a first completion in that mode or "continue playing next
// levels" for a replay, the time taken beside the level's best time, and the mode and topic. The
// reward and the time roll up to their values. Its buttons are the screen buttons' (next level,
// memory mode, restart, home).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace qv {
class Node;
}

class LevelClearPopUp : public qv::Component {
  public:
    static constexpr const char* kReward = "250";
    static constexpr double kCountUpSeconds = 0.6;

    qv::Node* levelText = nullptr;   // "Level 3"
    qv::Node* secondLine = nullptr;  // cleared
    qv::Node* resultText = nullptr;  // "YOU WON" / "continue playing next levels"
    qv::Node* coinIcon = nullptr;
    qv::Node* coinText = nullptr;  // "250"
    qv::Node* typeText = nullptr;  // "Normal : English Easy"
    qv::Node* memoryVersionButton = nullptr;
    qv::Node* rewardRow = nullptr;  // the coin and its amount
    qv::Node* timesRow = nullptr;   // this time and the best
    qv::Node* timeText = nullptr;   // "00:01:05"
    qv::Node* bestText = nullptr;   // "00:00:58", or "-" before any record
    qv::Node* newBestMark = nullptr;
    // Shows the rolling amount while `coinText` already holds the reward (what scripts read).
    qv::Node* coinCount = nullptr;

    // Writes the texts for the current session state.
    void Refresh();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowTimes();
    // Closes the card up around the rows this level shows.
    void CloseUp(bool won, bool memory);
    qv::Routine CountUp(int coins, int seconds);
    void EndCountUp();
    qv::Color coinInk_;
    struct Placed {
        qv::Node* node;
        float y;  // in the card's full layout
    };
    std::vector<Placed> layout_;
    float cardHeight_ = 0;
};
