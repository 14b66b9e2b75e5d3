// ChallengeRetryPanel: the board's answer to a challenge time that did not reach the backend
// (challenge.send for the challenger, challenge.update for the opponent): why, Retry (the same
// call with the same values) where a retry can succeed, and Leave (Home; a challenge that was
// not sent costs nothing). The back key leaves too. It stands in for the connection popup while
// shown (whose close would leave the board). A component of the board's retry popup.
#pragma once

#include <functional>

#include "platform/Component.h"

class ChallengeRetryPanel : public qv::Component {
  public:
    qv::Node* title = nullptr;
    qv::Node* message = nullptr;
    qv::Node* retryButton = nullptr;

    // The send (`sending`) or the report failed with `code` (a failure kind or the server's
    // answer code); `retry` makes the same call again.
    void Show(int code, bool sending, std::function<void()> retry);

    void OnRetryClick();
    void OnLeaveClick();

    // What the panel says for a failed send or report.
    static const char* MessageFor(int code, bool sending);
    // Whether a retry of that failure can succeed.
    static bool CanRetry(int code);

  protected:
    void Update() override;

  private:
    void Leave();
    std::function<void()> retry_;
    bool openedBefore_ = false;
};
