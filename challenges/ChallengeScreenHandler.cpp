// The challenge button's glow.
#include "challenges/ChallengeScreenHandler.h"

#include "accounts/FbScript.h"
#include "accounts/FriendListPanel.h"
#include "backend/RestApiMethods.h"
#include "challenges/ChallengeLook.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"

using namespace com::Quorvelle::RESTApi;

// Checks at once as well as subscribing, since an invitation may have come while the button was
// hidden.
void ChallengeScreenHandler::OnEnable() {
    listener_ = FriendListPanel::challengeCheck().Subscribe([this] { Check(); });
    Check();
}

void ChallengeScreenHandler::OnDisable() {
    FriendListPanel::challengeCheck().Unsubscribe(listener_);
    // Outdates the requests under way: if check 3 is pending, the counter becomes 4 and its answer
    // is dropped.
    ++check_;
}

void ChallengeScreenHandler::OnDestroy() {
    *alive_ = false;
}

// Starts with the glow off and lets answers only turn it on. With three invitations of status 2, 6
// and 3, the second lights it and the others change nothing, whatever order they arrive in.
void ChallengeScreenHandler::Check() {
    const std::uint64_t check = ++check_;
    if (glowObject) glowObject->SetActive(false);
    challengeAvailable = false;
    // The callbacks hold their own reference to the flag, so it can be read after the component is
    // gone.
    auto alive = alive_;
    RestApiMethods::getInstance().GetNotification(
        0,
        [](BadRequestType kind) {
            qv::Log("notification.get failed: " + std::to_string(kind.value()));
        },
        [this, alive, check](const UserGetNotificationResponse& answer) {
            // The flag is tested before check_, which is a member and may be read only while the
            // component lives.
            if (!*alive || check != check_) return;
            for (const Content& record : answer.content) {
                if (record.notification_type != ChallengeLook::kInvitation) continue;
                RestApiMethods::getInstance().UserChallengeResult(
                    record.data.challenge_id,
                    [](BadRequestType kind) {
                        qv::Log("challenge.result failed: " + std::to_string(kind.value()));
                    },
                    [this, alive, check](const UserChallengeResultResponse& result) {
                        // Repeated here because the button can be hidden, or a newer check begun,
                        // between the two answers.
                        if (!*alive || check != check_ || result.status != 6) return;
                        challengeAvailable = true;
                        if (glowObject) glowObject->SetActive(true);
                    });
            }
        });
}

// Without a controller or a picture nothing is sent.
void ChallengeScreenHandler::UploadImage() {
    const FbScript* fb = FbScript::fbController();
    if (!fb || fb->profilePic.empty()) return;
    RestApiMethods::getInstance().UploadProfilePicture(
        Prefs::Get(PrefKeys::UserName), Prefs::Get(PrefKeys::fbAccessToken), fb->profilePic);
}
