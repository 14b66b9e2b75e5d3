// FriendChallenge: the one way the friend list and a friend's profile start a challenge against
// that friend. Both call ChallengeFriend, which checks the balance, fills GameManager's challenge
// fields and asks the scene to open the wager panel through the WagerPanelOpener callback it was
// given (the Home scene opens the challenges' WagerPanel).
#pragma once

#include <functional>
#include <string>

// Opens the wager panel for the challenge GameManager describes; returns whether it opened.
using WagerPanelOpener = std::function<bool()>;

class FriendChallenge {
  public:
    static constexpr int kMinimumCoins = 100;  // the smallest wager

    // With fewer than 100 coins: shows InsufficientPanel and returns false. Otherwise plays the
    // tap sound, sets challengeFriendName and challengeFriendUserID, clears
    // ChooseRandomChallenger and returns what `openWagerPanel` returns (false when empty).
    static bool ChallengeFriend(const std::string& friendUserId, const std::string& friendName,
                                const WagerPanelOpener& openWagerPanel);
};
