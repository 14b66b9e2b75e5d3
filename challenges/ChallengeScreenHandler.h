// ChallengeScreenHandler: the glow on a challenge button that says an invitation is waiting. When
// the button is shown, and each time the friend list closes (FriendListPanel::challengeCheck), it
// reads notification.get and asks challenge.result for every invitation; the glow shows once one
// is still open. It also carries the upload of the player's social picture (UploadImage).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Component.h"

class ChallengeScreenHandler : public qv::Component {
  public:
    qv::Node* glowObject = nullptr;
    bool challengeAvailable = false;

    // Looks for an open invitation again.
    void Check();
    // Uploads the player's picture from the social network with the stored name and token.
    void UploadImage();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::uint64_t check_ = 0;  // answers of an earlier check are dropped
    std::uint64_t listener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
