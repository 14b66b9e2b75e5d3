// CheckPreviousLevel: the library's resume hand-off. When the library opens after the player
// chose a saved level on the resume panel (`previousLevelLoad`), it clears the flag and one second
// later asks the library to open that level (PuzzleLibrary::previousLevelLoaded); otherwise it
// hides itself. Its node may carry a message that covers the library during the wait (the scene
// builds it as a full-screen blocker). Lives with the library scene.
#pragma once

#include "platform/Component.h"

class CheckPreviousLevel : public qv::Component {
  public:
    static constexpr double kDelay = 1.0;

    bool pending() const { return pending_; }

  protected:
    void OnEnable() override;

  private:
    void LoadPrevious();
    bool pending_ = false;
};
