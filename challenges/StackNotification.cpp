// One invitation of the friends panel's list.
#include "challenges/StackNotification.h"

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeResponse.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

void StackNotification::OnDestroy() {
    *alive_ = false;
}

void StackNotification::Remove() {
    node().SetActive(false);
    node().Destroy();
    if (removed) removed();
}

void StackNotification::OnRightClick() {
    PlayTapSound();
    if (GameManager::Main().total_coins >= coin) {
        OnRespond();
        return;
    }
    GameManager::Main().isChallengeMode = false;
    if (errorPanel) errorPanel();
}

void StackNotification::OnRespond() {
    if (responding_) return;
    responding_ = true;
    ShowLoadingPanel();
    Data invitation;
    invitation.challenge_id = challenge_id1;
    invitation.user_id = user_id;
    invitation.coin = coin;
    invitation.challenge_time = challenge_time;
    invitation.topic_id = topic_id;
    invitation.puzzle_id = puzzle_id;
    invitation.user_name = name;
    invitation.difficulty_level = difficulty_level;
    auto alive = alive_;
    ChallengeResponse::Respond(
        challenge_id1, ChallengeResponse::ACCEPT,
        [invitation](int answeredId) {
            ChallengeResponse::ApplyAccept(invitation, answeredId);
            if (!ChallengeResponse::PlayAccepted()) {
                HideLoadingPanel();
                return;
            }
            if (ScreenManager* screens = ScreenManager::Instance())
                if (BaseUIScreen* friends = screens->GetScreen("FriendListPanel"))
                    if (friends->IsScreenEnabled()) friends->Deactivate();
        },
        [this, alive](BadRequestType kind) {
            HideLoadingPanel();
            GameManager::Main().isChallengeMode = false;
            ChallengeResponse::TellFailure(kind);
            if (!*alive) return;
            responding_ = false;
            if (kind == BadRequestType::challengeAlreadyResponded || kind == 249) Remove();
        });
}

void StackNotification::OnReject() {
    if (responding_) return;
    PlayTapSound();
    responding_ = true;
    GameManager::Main().isChallengeMode = false;
    ShowLoadingPanel();
    auto alive = alive_;
    ChallengeResponse::Respond(
        challenge_id1, ChallengeResponse::REJECT,
        [this, alive](int) {
            HideLoadingPanel();
            if (*alive) Remove();
        },
        [this, alive](BadRequestType kind) {
            HideLoadingPanel();
            ChallengeResponse::TellFailure(kind);
            if (*alive) responding_ = false;
        });
}

void StackNotification::CheckStats() {
    auto alive = alive_;
    RestApiMethods::getInstance().UserChallengeResult(
        challenge_id1,
        [](BadRequestType kind) {
            qv::Log("challenge.result failed: " + std::to_string(kind.value()));
        },
        [this, alive](const UserChallengeResultResponse& result) {
            if (*alive && !responding_ && result.status != 6) Remove();
        });
}
