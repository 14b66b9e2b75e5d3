// notificationPanel: the challenge inbox, opened by Home's inbox button: the newest challenge
// notification, read with notification.get when the panel is shown. An invitation shows the
// challenger, the wager, the topic and the time to beat with Accept and Decline (it is held by a
// NotificationItemHandler); an acceptance and a refusal are told; a result opens ReceiveResults
// at once. While shown it is a modal panel, registered with the back key as `challengeResult`.
// A screen of the Home scene.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backend/ResponseRecords.h"
#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class NotificationItemHandler;
class ReceiveResults;

class notificationPanel : public BaseUIScreen {
  public:
    qv::Node* headerField = nullptr;
    qv::Node* wagerCoins = nullptr;
    qv::Node* topic = nullptr;
    qv::Node* challenger = nullptr;  // the other player's picture
    qv::Node* Accept = nullptr;
    qv::Node* Reject = nullptr;
    qv::Node* wagerSymbol = nullptr;
    qv::Node* declineResult = nullptr;  // the time to beat
    qv::Node* subPanel = nullptr;       // the notification's card
    qv::Node* emptyState = nullptr;     // "nothing new" (also while the answer is awaited)
    qv::Node* emptyText = nullptr;
    ReceiveResults* receiveResult = nullptr;
    qv::Node* ParentPanel = nullptr;   // where the invitation's item goes
    qv::Node* itemTemplate = nullptr;  // an inactive item, cloned for the invitation shown
    int topicId = 0;                   // the shown notification's topic_id + 1
    std::vector<qv::Node*> _notificationGOList;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

    void OnAcceptClick();
    void OnRejectClick();
    void OnBackBtnClick();  // the back button
    void Close();           // the back key

    // The item of the invitation on show, or null.
    NotificationItemHandler* item() const;

    static constexpr const char* kLoadingText = "Looking for challenges...";
    static constexpr const char* kEmptyText =
        "No new challenges.\nChallenge a friend and see who is faster!";

  protected:
    void OnDestroy() override;

  private:
    void Fetch();
    void ShowRecord(const com::Quorvelle::RESTApi::Content& record);
    void AddItem(const com::Quorvelle::RESTApi::Content& record);
    void DestroyItems();

    std::function<void()> accept_, reject_;
    std::shared_ptr<bool> showing_;
    BackKeyEntry backKey_{BackButtonManager::ScreenType::challengeResult};
    bool shown_ = false;
    bool openedBefore_ = false;
};

// Builds the inbox (root "notificationPanel", buttons "Accept", "Reject", "OnBackBtnClick")
// under `parent` and registers it with the scene's screens.
notificationPanel& BuildNotificationPanel(qv::Node& parent, CommonScreens& common,
                                          ReceiveResults& results);
