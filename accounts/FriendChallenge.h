// FriendChallenge: the one way the friend list and a friend's profile start a challenge against
// that friend. Both call ChallengeFriend, which checks the balance, fills GameManager's challenge
// fields and asks the scene to open the wager panel through the WagerPanelOpener callback it was
// given. The scene decides what that opens; until the challenges subsystem's wager panel exists,
// the Home scene opens ChallengeUnavailablePopup instead.
#pragma once

#include <functional>
#include <string>

#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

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

// A small popup in the wager panel's place: challenges cannot be played in this version yet.
// Registered with the back key as `wager` while shown; "OK" or the back key closes it.
class ChallengeUnavailablePopup : public BaseUIScreen {
  public:
    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnCloseClick();

  private:
    BackKeyEntry backKey_{BackButtonManager::ScreenType::wager};
};

// Builds the popup (root "ChallengeUnavailablePopup", button "OnCloseClick") under `parent` and
// registers it with the scene's screens and back key.
ChallengeUnavailablePopup& BuildChallengeUnavailablePopup(qv::Node& parent, CommonScreens& common);
