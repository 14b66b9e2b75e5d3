// One invitation of the inbox popup.
#include "challenges/NotificationItemHandler.h"

#include "challenges/ChallengeNotice.h"
#include "challenges/ChallengeResponse.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

void NotificationItemHandler::OnDestroy() {
    *alive_ = false;
}

void NotificationItemHandler::OnRespond() {
    if (responding_) return;
    responding_ = true;
    ShowLoadingPanel();
    Data invitation;
    invitation.challenge_id = challenge_id;
    invitation.user_id = user_id;
    invitation.coin = coin;
    invitation.challenge_time = challenge_time;
    invitation.topic_id = topic_id;
    invitation.puzzle_id = puzzle_id;
    invitation.user_name = userName;
    invitation.difficulty_level = difficultyLevel;
    auto alive = alive_;
    auto close = closeInbox;
    ChallengeResponse::Respond(
        challenge_id, ChallengeResponse::ACCEPT,
        [invitation, close, alive](int answeredId) {
            // The backend has taken the accept: it is played even if the inbox went meanwhile.
            ChallengeResponse::ApplyAccept(invitation, answeredId);
            if (!ChallengeResponse::PlayAccepted()) HideLoadingPanel();
            if (*alive && close) close();
        },
        [this, alive](BadRequestType kind) {
            HideLoadingPanel();
            GameManager::Main().isChallengeMode = false;
            if (*alive) responding_ = false;
            if (kind == BadRequestType::challengeAlreadyResponded || kind == 249) {
                ChallengeAlreadyResponded();
                return;
            }
            ChallengeResponse::TellFailure(kind);
        });
}

void NotificationItemHandler::ChallengeAlreadyResponded() {
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return;
    if (BaseUIScreen* inbox = screens->GetScreen("notificationPanel"))
        if (inbox->IsScreenEnabled()) inbox->Deactivate();
    screens->ActivateScreen("FriendListPanel");
    ChallengeNotice::Tell("Challenge closed", "This challenge is no longer open.");
}

void NotificationItemHandler::Decline(std::function<void()> then) {
    if (responding_) return;
    responding_ = true;
    GameManager::Main().isChallengeMode = false;
    auto alive = alive_;
    ChallengeResponse::Respond(
        challenge_id, ChallengeResponse::REJECT, [then](int) { then(); },
        [this, alive](BadRequestType kind) {
            if (*alive) responding_ = false;
            ChallengeResponse::TellFailure(kind);
        });
}

void NotificationItemHandler::OnReject() {
    auto close = closeInbox;
    auto alive = alive_;
    Decline([close, alive] {
        if (!*alive) return;
        if (ScreenManager* screens = ScreenManager::Instance())
            screens->ActivateScreen("HomePanel");
        if (close) close();
    });
}

void NotificationItemHandler::OnRejectIngame() {
    Decline([] {
        ScreenManager* screens = ScreenManager::Instance();
        if (BaseUIScreen* banner = screens ? screens->GetScreen("InGameNotification") : nullptr)
            if (banner->IsScreenEnabled()) banner->Deactivate();
    });
}

void NotificationItemHandler::DisablePanel() {
    if (closeInbox) closeInbox();
}
