// The random challenge's cancel popup.
#include "challenges/ChallengeCancel.h"

#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"

// Holds the back-key entry only while the popup is enabled; closing hides the search and loading
// panels and clears both challenge flags before returnToTopics runs, so that callback already
// finds ordinary play.
void ChallengeCancel::OnEnable() {
    backKey_.Add();
}

void ChallengeCancel::OnDisable() {
    backKey_.Remove();
}

void ChallengeCancel::ExitPopUp() {
    PlayTapSound();
    Close();
}

void ChallengeCancel::Close() {
    node().SetActive(false);
    if (searchPanel) searchPanel->SetActive(false);
    HideLoadingPanel();
    GameManager& gm = GameManager::Main();
    gm.ChooseRandomChallenger = false;
    gm.isChallengeMode = false;
    if (returnToTopics) returnToTopics();
}
