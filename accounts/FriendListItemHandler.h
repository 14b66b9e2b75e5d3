// FriendListItemHandler: one row of the friend list, cloned from the list's row template and
// named "FriendListItemHandler:<user id>". It shows the friend's name, level and picture; its two
// buttons open the friend's profile and start a challenge against the friend. The level first
// comes from the list; the friend's record then gives the sum of the highest levels of the eleven
// topics. Lives with its row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/FriendChallenge.h"
#include "platform/Component.h"
#include "session/ProgressRecords.h"

namespace qv {
class Node;
}

class FriendListItemHandler : public qv::Component {
  public:
    qv::Node* challengeBtn = nullptr;
    qv::Node* friendProfileBtn = nullptr;
    qv::Node* _name = nullptr;
    qv::Node* _profilePic = nullptr;
    qv::Node* _userLevel = nullptr;
    std::string setname;       // the friend's name
    std::string friendUserId;  // the friend's game user id, as text
    std::string facebookID;

    WagerPanelOpener openWagerPanel;  // set by the list

    // Fills the row: name and level now, the summed level when the friend's record arrives, the
    // picture when it is cached (downloaded from `profilePicUrl` when not yet).
    void FriendList(std::int32_t id, const std::string& name, const std::string& profilePicUrl,
                    std::int32_t level);
    // Challenge: needs 100 coins; then the wager panel against this friend.
    void OnChallengeBtnClick();
    // Profile: the friend's profile over the list.
    void OnFriendProfileClick();

    // The sum of highestLevel over the first eleven topics (missing ones count 0).
    static int SumOfHighestLevels(const std::vector<Topic>& topics);
    static std::string LevelText(int level) { return "LEVEL " + std::to_string(level); }

  protected:
    void OnDestroy() override;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
