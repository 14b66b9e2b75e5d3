// The board's one-hour limit.
#include "challenges/ChallengeTimeout.h"
#include "challenges/ChallengeLook.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"

// Outside a challenge this is just a reminder and the session flags stay as they are. In a
// challenge the mode ends as soon as the panel shows, whichever way it is closed.
void ChallengeTimeout::OnEnable() {
    GameManager& gm = GameManager::Main();
    // Kept because the shared flag is cleared below, and Close must still know which of the two
    // messages was shown.
    challenge_ = gm.isChallengeMode;
    if (!challenge_) {
        ChallengeLook::Write(title, "An hour has passed");
        ChallengeLook::Write(message, "You have been on this board for an hour.\nTake your time!");
        ChallengeLook::Write(buttonText, "OK");
        return;
    }
    gm.openedPanels = true;
    gm.isChallengeMode = false;
    gm.isGameBegin = 1;
    ChallengeLook::Write(title, "Time is up");
    ChallengeLook::Write(
        message, "A challenge is played within an hour.\nThis one is over: no coins were taken.");
    ChallengeLook::Write(buttonText, "HOME");
}

void ChallengeTimeout::Update() {
    if (engine().input().backKeyDown()) Close();
}

void ChallengeTimeout::Exit() {
    PlayTapSound();
    Close();
}

// The reminder only hides, so play goes on. After a challenge the board is left, and the panel
// flag raised in OnEnable is lowered first.
void ChallengeTimeout::Close() {
    if (!challenge_) {
        node().SetActive(false);
        return;
    }
    GameManager::Main().openedPanels = false;
    engine().scenes().LoadScene("Home");
}
