// FriendListPanel: the player's friends on the social network who also play, one row each
// (FriendListItemHandler). Each showing rebuilds the list: one second after the screen is shown
// the friends are read from the social network (FbScript::FbFriendList), then the backend names
// the game accounts behind them (user.getFBFriendList). A player whose friends do not play yet
// sees an invitation to share instead of rows, without waiting on the backend; a failed request
// says so and hides the busy overlay. While shown it is registered with the back key as
// `friends`; hiding it raises challengeCheck. A screen of the Home scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/FriendChallenge.h"
#include "backend/ResponseRecords.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class FriendListPanel : public BaseUIScreen {
  public:
    static constexpr double kListDelay = 1.0;         // from showing to asking for the list
    static constexpr double kLoadingHideDelay = 1.0;  // from the rows to hiding the overlay
    static constexpr float kRowHeight = 230;

    // Raised whenever the screen is hidden (the challenge inbox refreshes on it).
    static qv::Event<>& challengeCheck();

    qv::Node* rowTemplate = nullptr;      // an inactive row, cloned for each friend
    qv::Node* ParentPanel = nullptr;      // the scroll list the rows go in
    std::vector<qv::Node*> FriendGOList;  // the rows shown now
    bool _shownonce = false;              // a list answer was drawn in this showing
    qv::Vec2 lastPosition;                // where the last row went
    qv::Vec2 offsetVector;                // from one row to the next
    qv::Node* emptyState = nullptr;       // the message shown instead of rows
    qv::Node* emptyText = nullptr;
    qv::Node* retryButton = nullptr;

    WagerPanelOpener openWagerPanel;  // handed to every row

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    // Asks the social network, then the backend, for the list.
    void InstantiateFriendList();
    void DisableLoading();
    void OnBackBtnCLick();  // back to the home screen
    void OnBackKey();       // the same, without the tap sound
    void OnInviteClick();   // the invitation: opens the share panel
    void OnRetryClick();

    // Messages of the empty list.
    static constexpr const char* kNoFriendsText =
        "None of your friends plays Quorvelle yet.\nInvite them to play with you!";
    static constexpr const char* kFailedText =
        "Your friends could not be loaded.\nCheck your connection and try again.";

  protected:
    void OnDestroy() override;

  private:
    void ShowFriends(const com::Quorvelle::RESTApi::UserGetFriendListResponse& answer);
    void AddRow(const com::Quorvelle::RESTApi::FbFriend& friendRecord);
    void ShowMessage(const char* text, bool canRetry);
    void DestroyRows();
    void SetLoading(bool loading);

    std::uint64_t showing_ = 0;  // answers of an earlier showing are dropped
    bool loading_ = false;       // the busy overlay is up for this list
    BackKeyEntry backKey_{BackButtonManager::ScreenType::friends};
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the friend list (root "FriendListPanel", buttons "OnBackBtnCLick", "OnInviteClick",
// "OnRetryClick", rows under "ParentPanel") under `parent`, registers it with the scene's screens
// and gives the back key its action.
FriendListPanel& BuildFriendListPanel(qv::Node& parent, CommonScreens& common);
