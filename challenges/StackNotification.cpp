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

// Answers one challenge invitation: a tap on accept checks the balance and leads to OnRespond, a
// tap on decline goes to OnReject, and CheckStats drops an item whose challenge has moved on.
// responding_ lets one answer run at a time and is released when that answer fails. Backend
// callbacks hold a copy of alive_, cleared here, and test it before touching the item, because an
// answer can arrive after the item is gone.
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
    // A balance equal to the wager is enough: 500 coins cover a wager of 500.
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
    auto alive = alive_;
    ChallengeResponse::Accept(
        ChallengeResponse::Invitation(challenge_id1, user_id, name, coin, challenge_time, topic_id,
                                      puzzle_id, difficulty_level),
        [] {
            if (ScreenManager* screens = ScreenManager::Instance())
                if (BaseUIScreen* friends = screens->GetScreen("FriendListPanel"))
                    if (friends->IsScreenEnabled()) friends->Deactivate();
        },
        [this, alive](BadRequestType kind) {
            ChallengeResponse::TellFailure(kind);
            // The failure is told even when the item is gone; past this point its members are
            // used, so it must still be alive.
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
            // An answer already under way decides the item's fate itself, so a late status must
            // not remove it.
            if (*alive && !responding_ && result.status != 6) Remove();
        });
}
