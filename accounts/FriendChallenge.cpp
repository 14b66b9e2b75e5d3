// Starting a challenge against a friend.
#include "accounts/FriendChallenge.h"

#include "coins/InsufficientPanel.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"

// Gates a challenge on the coin balance, then describes the opponent in GameManager's fields,
// which are written before the opener runs because it takes no arguments. With 99 coins the fields
// stay untouched and InsufficientPanel is shown; with 100 the opener is called.
bool FriendChallenge::ChallengeFriend(const std::string& friendUserId,
                                      const std::string& friendName,
                                      const WagerPanelOpener& openWagerPanel) {
    GameManager& gm = GameManager::Main();
    if (gm.total_coins < kMinimumCoins) {
        if (ScreenManager* screens = ScreenManager::Instance())
            screens->ActivateScreen<InsufficientPanel>();
        return false;
    }
    PlayTapSound();
    gm.challengeFriendName = friendName;
    gm.challengeFriendUserID = friendUserId;
    gm.ChooseRandomChallenger = false;
    return openWagerPanel ? openWagerPanel() : false;
}
