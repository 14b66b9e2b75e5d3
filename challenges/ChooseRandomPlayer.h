// ChooseRandomPlayer: the search for a random opponent, shown by the library once the topic of a
// random challenge is picked. It shows the player's own picture and name, asks the backend for an
// opponent (user.getRandom), and when one is found shows their name and picture against the
// player's, draws the puzzle (any of the topic's but the last) and opens the board three seconds
// later. No opponent (253) and a random challenge already waiting (254) have panels of their own.
// Cancel (or the back key, entry `randomPanel`) stops the start and shows ChallengeCancel. The
// panel is a component of the library scene's search popup.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "ui/BackKeyEntry.h"

class ChallengeCancel;

class ChooseRandomPlayer : public qv::Component {
  public:
    static constexpr double kStartSeconds = 3.0;  // from the opponent found to the board

    qv::Node* userPlayerPic = nullptr;
    qv::Node* userName = nullptr;
    qv::Node* choosenPlayerPic = nullptr;
    qv::Node* friendName = nullptr;
    qv::Node* decesionTxt = nullptr;   // "searching" while the answer is awaited
    qv::Node* decesionTxt1 = nullptr;  // "player found"
    qv::Node* vsImage = nullptr;
    qv::Node* inProgressPanel = nullptr;  // 254: a random challenge is already waiting
    qv::Node* noUserPanel = nullptr;      // 253: nobody to play
    qv::Node* subPanel = nullptr;         // "the challenge starts"
    ChallengeCancel* cancelPopup = nullptr;
    std::string profilePicture;  // the opponent's picture address

    void Cancel();     // the cancel button: stops the start, shows the cancel popup
    void OnBackKey();  // as Cancel, closing the search under the popup
    void LoadLevel();  // the opponent is set: on to the board
    // The close button of the no-opponent and already-waiting panels: back to the topics.
    void OnCloseClick();

    bool opponentFound() const { return found_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Search();
    void Found(std::int32_t userId, const std::string& name, const std::string& picture);
    void Close();

    bool found_ = false;
    std::shared_ptr<bool> showing_;  // answers of an earlier showing are dropped
    BackKeyEntry backKey_{BackButtonManager::ScreenType::randomPanel};
};

struct CommonScreens;

// Builds the search popup (root "ChooseRandomPlayer", buttons "Cancel" and, on its two panels,
// "OnCloseClick") and the cancel popup (root "ChallengeCancel", button "ExitPopUp") under
// `parent`, and gives the back key's `randomPanel` and `cancelPop` their actions.
ChooseRandomPlayer& BuildChooseRandomPlayer(qv::Node& parent, CommonScreens& common);
