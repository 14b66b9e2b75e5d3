// CheckTutorial: the library's check, when the library opens, whether to start the tutorial. A
// player who has never started, skipped or finished it ("TutorialPlayer" absent) sees a loading
// bar fill for a moment, then the tutorial board opens: level 1 of Maths Easy when the player
// chose the Maths topics, else level 1 of English Easy. Challenges and a saved level being resumed
// never start it.
//
// The tutorial's flags are set only in the delayed step that opens the board, and that step is
// cancelled when the screen closes, so nothing opened meanwhile becomes a tutorial board. Lives on
// the library's full-screen overlay (BuildCheckTutorial), which hides itself when there is nothing
// to do.
#pragma once

#include <functional>

#include "platform/Component.h"

namespace qv {
class Node;
}

class CheckTutorial : public qv::Component {
  public:
    static constexpr double kBarStep = 0.015;  // the bar gains 1 of 100 this often
    static constexpr double kDelay = 1.7;      // the tutorial board opens this long after

    qv::Node* loader = nullptr;  // the bar (its fill)
    // True while a saved level is being resumed (the library's resume hand-off is pending).
    std::function<bool()> resuming;

    int progress() const { return progress_; }
    bool pending() const { return IsInvoking("OpenTutorial"); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    qv::Routine FillBar();
    void OpenTutorial();
    int progress_ = 0;
};

// Builds the overlay (root "CheckTutorial": a message and the bar "loader") under `parent`.
CheckTutorial& BuildCheckTutorial(qv::Node& parent);
