// SkipTutorial: the tutorial's skip button. A tutorial started from Settings goes back to Home; a
// first-run one leaves the player on the tutorial board, which plays on as a normal board. Lives
// on the button's node.
#pragma once

#include <string>

#include "platform/Component.h"

class TutorialScript;

class SkipTutorial : public qv::Component {
  public:
    std::string completed = "false";  // stored in "TutorialPlayer"
    TutorialScript* tutorialScript = nullptr;

    void Skip();

  protected:
    void Awake() override;
};
