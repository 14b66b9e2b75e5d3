// The challenge button of a player without a social login.
#include "challenges/ButtonChallenge.h"

#include "platform/Node.h"
#include "session/AudioManager.h"
#include "ui/ScreenManager.h"

void ButtonChallenge::OnEnable() {
    node().control.onClick = [this] { OnClick(); };
}

void ButtonChallenge::OnClick() {
    PlayTapSound();
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen("FacebookConfirmationPopup");
}
