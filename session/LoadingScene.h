// LoadingScene: the start-up loading overlay. When it is shown it sets its bar's maximum to 100,
// shows one tip and fills the bar by 1 every 0.015 seconds; once the bar reads 100 the overlay
// hides itself. Tip choice: r uniform in 1..10; r >= 8 shows tip k uniform in 0..15, otherwise
// the last tip. Lives with the Home scene; the start-up script shows it.
#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace qv {
class Node;
}

class LoadingScene : public qv::Component {
  public:
    static constexpr int kTipCount = 16;
    static constexpr double kStepSeconds = 0.015;

    qv::Node* loader = nullptr;        // the progress bar (its fill follows the value)
    qv::Node* tips = nullptr;          // the tip's label
    qv::Node* parentObject = nullptr;  // the overlay; its own node when not set
    std::array<std::string, kTipCount> tipSystem;

    float maxValue = 0;
    float value = 0;

    // The index of the tip to show for the draws r (1..10) and k (0..15).
    static int TipFor(int r, int k);

  protected:
    void OnEnable() override;

  private:
    qv::Routine Fill();
};

// The tips the overlay draws from, in order (the last one is the usual one).
const std::array<std::string, LoadingScene::kTipCount>& DefaultLoadingTips();
