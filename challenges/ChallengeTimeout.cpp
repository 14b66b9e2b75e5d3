// The board's one-hour limit.
#include "challenges/ChallengeTimeout.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"

namespace {
void SetText(qv::Node* node, const char* text) {
    if (node) node->text.value = text;
}
}  // namespace

void ChallengeTimeout::OnEnable() {
    GameManager& gm = GameManager::Main();
    challenge_ = gm.isChallengeMode;
    if (!challenge_) {
        SetText(title, "An hour has passed");
        SetText(message, "You have been on this board for an hour.\nTake your time!");
        SetText(buttonText, "OK");
        return;
    }
    gm.openedPanels = true;
    gm.isChallengeMode = false;
    gm.isGameBegin = 1;
    SetText(title, "Time is up");
    SetText(message, "A challenge is played within an hour.\nThis one is over: no coins were taken.");
    SetText(buttonText, "HOME");
}

void ChallengeTimeout::Update() {
    if (engine().input().backKeyDown()) Close();
}

void ChallengeTimeout::Exit() {
    PlayTapSound();
    Close();
}

void ChallengeTimeout::Close() {
    if (!challenge_) {
        node().SetActive(false);
        return;
    }
    GameManager::Main().openedPanels = false;
    engine().scenes().LoadScene("Home");
}
