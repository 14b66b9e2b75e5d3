// CheckRequests: the open invitations on the friends panel, one StackNotification each. When the
// panel is shown it covers the list with its blocker and, once the social network has granted
// the friend list, fetches notification.get at once and then every 20 seconds until the panel is
// hidden; each invitation is kept only while challenge.result says it is still open (status 6).
// Items appear in the order their answers arrive. A refresh replaces the list without emptying
// it first: items stay while their answers are awaited, and those no longer open go at its end;
// an item whose accept is in flight always stays. The list takes room from the top of the friend
// list while it has items. A component of the "FriendListPanel" node of the Home scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backend/ResponseRecords.h"
#include "platform/Component.h"

class StackNotification;

class CheckRequests : public qv::Component {
  public:
    static constexpr double kRefreshSeconds = 20;
    static constexpr float kItemHeight = 180;
    static constexpr float kHeadingHeight = 70;
    static constexpr int kItemsInView = 2;  // the list shows this many items before it scrolls

    static CheckRequests* Instance();

    qv::Node* itemTemplate = nullptr;  // an inactive item, cloned for each invitation
    qv::Node* ParentPanel = nullptr;   // the scroll list the items go in
    qv::Node* section = nullptr;       // the list's heading and frame, shown while it has items
    qv::Node* blocker = nullptr;       // a busy cover over the list
    qv::Node* friendsList = nullptr;   // the friend rows' list, which gives the room
    int topicId = 0;
    int cID = 0;  // the last invitation shown
    std::vector<qv::Node*> _notificationGOList;

    // One fetch of the open invitations.
    void GetNotification();
    // The balance is below an item's wager: the blocker goes and the notice says so.
    void ErrorPanel(int wager);
    // The social network granted the friend list: fetch now and every 20 s while shown.
    void OnFriendListGranted();

    StackNotification* Item(int challengeId) const;
    // Sizes the section for the items shown and gives it its room from the friend list.
    void Layout();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Round {  // one fetch's challenge.result queries
        int pending = 0;
        std::vector<int> kept;  // the invitations still open (or not known to be closed)
    };
    void Sweep(const Round& round);  // removes the items of invitations no longer open
    void DestroyItems();
    void AddItem(const com::Quorvelle::RESTApi::Content& record);
    void Forget(qv::Node* item);

    std::uint64_t fetch_ = 0;  // answers of an earlier fetch are dropped
    std::uint64_t grantedListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    float taken_ = 0;  // the height taken from the top of the friend list
};

// Builds the invitation list (section "requestsSection" with its heading, scroll list
// "requestsList", blocker and item template) at the top of the friends panel `friendsPanel`,
// whose friend rows live in `friendsList`, and adds the component to that panel.
CheckRequests& BuildCheckRequests(qv::Node& friendsPanel, qv::Node* friendsList);
