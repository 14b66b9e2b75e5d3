// NotificationItemHandler: one invitation in the inbox popup (notificationPanel): the record it
// holds and the answers to it. Accepting plays the challenge once the backend has taken it;
// an invitation answered elsewhere meanwhile (247, 249) closes the inbox with a note and opens
// the friend list.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"

class NotificationItemHandler : public qv::Component {
  public:
    int challenge_id = 0;
    int user_id = 0;  // the challenger
    int coin = 0;
    int challenge_time = 0;
    std::string Message;
    int puzzle_id = 0;
    int topic_id = 0;
    int NOTIFICATIONID = 0;
    int difficultyLevel = 0;
    std::string userName;

    std::function<void()> closeInbox;  // closes the inbox popup (set by it)

    void OnRespond();       // accept
    void OnReject();        // decline, from the inbox: back to the home screen
    void OnRejectIngame();  // decline, from the banner: the banner closes
    void DisablePanel();    // closes the inbox

    bool responding() const { return responding_; }

  protected:
    void OnDestroy() override;

  private:
    void Decline(std::function<void()> then);

    bool responding_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
