// The exit confirmation of the coin store.
#include "ui/ExitScreen.h"

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "ui/ScreenManager.h"

void ExitScreen::OnScreenEnabled() {
    isClickable = false;
    if (qv::Node* message = node().Find("message")) message->text.value = kMessage;
    if (qv::Node* frame = node().Find("frame"))
        engine().tweens().MoveLocal(*frame, frameStart, frameShown, 0.3,
                                    [this] { isClickable = true; });
    else
        isClickable = true;
}

void ExitScreen::OnScreenDisabled() {
    if (ScreenManager* sm = ScreenManager::Instance()) sm->RemoveScreen(*this);
}

void ExitScreen::OnButtonPressed(qv::Node& button) {
    if (!isClickable) return;
    PlayTapSound();
    if (button.name() == "Btn-Cancel")
        OnBackButtonPressed();
    else if (button.name() == "Btn-Yes")
        engine().Quit();
}

void ExitScreen::OnBackButtonPressed() {
    // Cancel closes the question; a confirmation that cannot be dismissed would trap the player.
    Deactivate();
}
