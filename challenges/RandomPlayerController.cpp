// Challenging a random player.
#include "challenges/RandomPlayerController.h"

#include "coins/InsufficientPanel.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

// Starts a challenge against a random opponent if the player can afford the smallest wager. The
// choice is written to the shared GameManager before the wager panel opens, so the panel finds it
// in place. The builder puts the controller on the button's own node and connects the click to it.
void RandomPlayerController::OnNextButtonClick() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return;
    // 99 coins open InsufficientPanel and leave the challenge state untouched; exactly 100 pass.
    if (gm.total_coins < kMinimumCoins) {
        screens->ActivateScreen<InsufficientPanel>();
        return;
    }
    gm.ChooseRandomChallenger = true;
    gm.ChallengeID = 0;
    // Whoever the search finds replaces the friend named last.
    gm.challengeFriendName.clear();
    gm.challengeFriendUserID.clear();
    screens->ActivateScreen("WagerPanel");
}

RandomPlayerController& BuildRandomPlayerButton(qv::Node& parent, qv::Vec2 at, qv::Vec2 size) {
    qv::Node& button =
        ui::Button(parent, "OnNextButtonClick", "RANDOM PLAYER", at, size, ui::Palette::Negative);
    auto& controller = button.AddComponent<RandomPlayerController>();
    // The click handler can keep a plain pointer, because the controller belongs to the same node
    // that holds the handler.
    RandomPlayerController* c = &controller;
    button.control.onClick = [c] { c->OnNextButtonClick(); };
    return controller;
}
