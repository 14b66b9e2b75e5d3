// StackNotification: one open invitation on the friends panel's list (CheckRequests): who
// invites, the wager, and accept and decline buttons. Accepting plays the challenge once the
// backend has taken it; declining refunds the challenger and removes the item.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"

class StackNotification : public qv::Component {
  public:
    qv::Node* msg = nullptr;
    qv::Node* coins = nullptr;
    qv::Node* right = nullptr;  // accept
    qv::Node* wrong = nullptr;  // decline
    int challenge_id1 = 0;
    int user_id = 0;  // the challenger
    int coin = 0;
    int challenge_time = 0;
    std::string name;  // the challenger's name
    int puzzle_id = 0;
    int topic_id = 0;
    int difficulty_level = 0;

    std::function<void()> errorPanel;  // the balance is below the wager (CheckRequests)
    std::function<void()> removed;     // the item was destroyed by its own answer

    void OnRightClick();  // accept, when the balance covers the wager
    void OnRespond();
    void OnReject();
    // Asks challenge.result; an invitation no longer open removes the item.
    void CheckStats();

    bool responding() const { return responding_; }

  protected:
    void OnDestroy() override;

  private:
    void Remove();

    bool responding_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
