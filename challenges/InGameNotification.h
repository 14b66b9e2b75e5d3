// InGameNotification: the banner that drops in from the top while the game runs, with the newest
// challenge notification: an invitation (outside the game, with Accept and Decline and the
// wager), a refusal, or a result (a tap opens ReceiveResults). It fetches notification.get when
// shown and closes itself ten seconds later unless a result was opened from it. On the board it
// shows refusals and results only, and during a challenge game its actions are off: a result
// read then would end the challenge being played. An accept writes the challenge to play only
// once the backend has taken it. A screen of the Home, library and InGame scenes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backend/ResponseRecords.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class ReceiveResults;

class InGameNotification : public BaseUIScreen {
  public:
    static constexpr double kCloseSeconds = 10;
    static constexpr double kDropSeconds = 0.35;
    static constexpr float kShownY = 720;  // where the banner body rests
    static constexpr float kHiddenY = 1150;

    qv::Node* results = nullptr;      // the text of a refusal or a result
    qv::Node* headerField = nullptr;  // the invitation's text
    qv::Node* wagerCoins = nullptr;
    qv::Node* challenger = nullptr;  // the other player's picture
    qv::Node* Accept = nullptr;
    qv::Node* Reject = nullptr;
    qv::Node* backGroundImage = nullptr;  // the tappable banner body
    ReceiveResults* receiveResult = nullptr;
    qv::Node* inGameSubPanel = nullptr;  // the banner body that drops in
    int topicId = 0;                     // the invitation's topic_id + 1
    std::vector<qv::Node*> _notificationGOList;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    void OnAcceptClick();
    void OnRejectClick();
    void OnBannerTap();
    void OnCloseClick();  // the banner's own close button

    // The record shown now (notification_id 0 before one arrived).
    const com::Quorvelle::RESTApi::Content& shown() const { return shown_; }

  protected:
    void OnDestroy() override;

  private:
    void Fetch();
    void Show(const com::Quorvelle::RESTApi::UserGetNotificationResponse& answer);
    void ShowRecord(const com::Quorvelle::RESTApi::Content& record);
    void DropIn();
    void AcceptInvitation(const com::Quorvelle::RESTApi::Content& record);
    void DeclineInvitation(const com::Quorvelle::RESTApi::Content& record);
    void OpenResult();
    static bool OnBoard();
    static bool InChallengeGame();

    com::Quorvelle::RESTApi::Content shown_;
    std::function<void()> accept_, reject_, tap_;  // what the buttons do for the record shown
    bool loading_ = false;
    bool responding_ = false;
    std::shared_ptr<bool> showing_;
};

// Builds the banner (root "InGameNotification", body "backGroundImage" with buttons "Accept",
// "Reject" and "OnCloseClick") under `parent` and registers it with the scene's screens.
InGameNotification& BuildInGameNotification(qv::Node& parent, CommonScreens& common,
                                            ReceiveResults& results);
