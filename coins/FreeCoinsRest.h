// FreeCoinsRest: the resting look of Home's free-coins button. It lies under the button, in its
// place: while the button shows it is covered; while the button rests (hidden for 15 minutes) the
// player sees a grey video icon with the minutes left, instead of a hole in the top bar. It is no
// button. Its label changes once a minute, at most.
#pragma once

#include "platform/Component.h"

namespace qv {
class Node;
}

class FreeCoinsRest : public qv::Component {
  public:
    qv::Node* minutesText = nullptr;  // "15 min"; empty when no rest runs

    // The whole minutes left of a rest of `secondsLeft` seconds, rounded up; 0 when it is over.
    static int MinutesLeft(double secondsLeft);
    void Refresh();

  protected:
    void OnEnable() override;
    void Update() override;  // notices a rest that starts or ends

  private:
    int seenActive_ = -1;  // the timer's isButtonActive at the last refresh
};
