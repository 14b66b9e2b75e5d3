// One invitation of the inbox popup.
#include "challenges/NotificationItemHandler.h"

#include "challenges/ChallengeResponse.h"
#include "challenges/PushNotificationController.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

// Sends the player's answer to one invitation and then closes the view it was given in. Accepting
// and declining share responding_, so a second tap is ignored while a request runs and after it
// succeeds; only a failure lets the player try again. An answer can arrive after this item is
// destroyed, so the callbacks hold alive_, set to false here, and test it before they touch the
// item.
void NotificationItemHandler::OnDestroy() {
    *alive_ = false;
}

void NotificationItemHandler::OnRespond() {
    if (responding_) return;
    responding_ = true;
    auto alive = alive_;
    auto close = closeInbox;
    ChallengeResponse::Accept(
        ChallengeResponse::Invitation(challenge_id, user_id, userName, coin, challenge_time,
                                      topic_id, puzzle_id, difficultyLevel),
        [close, alive] {
            if (*alive && close) close();
        },
        [this, alive](BadRequestType kind) {
            if (*alive) responding_ = false;
            // This branch uses only static calls, so it runs even when the item is already gone.
            if (kind == BadRequestType::challengeAlreadyResponded || kind == 249) {
                PushNotificationController::ChallengeAlreadyResponded();
                return;
            }
            ChallengeResponse::TellFailure(kind);
        });
}

void NotificationItemHandler::Decline(std::function<void()> then) {
    if (responding_) return;
    responding_ = true;
    // Cleared before the request goes out, so it stays false even if the decline fails.
    GameManager::Main().isChallengeMode = false;
    auto alive = alive_;
    // `then` is called without a test of alive, so a caller whose callback captures anything of
    // the item must test it there.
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
        // The banner is looked up when the answer arrives, because it may have closed or gone with
        // its scene meanwhile.
        if (BaseUIScreen* banner = screens ? screens->GetScreen("InGameNotification") : nullptr)
            if (banner->IsScreenEnabled()) banner->Deactivate();
    });
}

void NotificationItemHandler::DisablePanel() {
    if (closeInbox) closeInbox();
}
