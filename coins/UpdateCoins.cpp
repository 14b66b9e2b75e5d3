// A balance label refreshed by the bonus quiz.
#include "coins/UpdateCoins.h"

#include <string>

#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "coins/BalanceAnswers.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

using namespace com::Quorvelle::RESTApi;

// Keeps a label in step with the coin balance each time its trigger is raised. Refresh shows the
// total already in memory, then checks the connection: offline it falls back to the stored score,
// online it asks the server. The subscription lasts from OnEnable to OnDisable, while alive_ tells
// late callbacks whether the component still exists.
void UpdateCoins::OnEnable() {
    if (!scoreText) scoreText = &node();
    if (trigger) token_ = trigger->Subscribe([this] { Refresh(); });
}

void UpdateCoins::OnDisable() {
    if (trigger) trigger->Unsubscribe(token_);
    token_ = 0;
}

void UpdateCoins::OnDestroy() {
    *alive_ = false;
}

void UpdateCoins::Refresh() {
    if (scoreText) scoreText->text.value = std::to_string(GameManager::Main().total_coins);
    // Each callback holds its own share of the flag and tests it before touching `this`, since an
    // answer may arrive after OnDestroy.
    auto alive = alive_;
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        if (!*alive) return;
        GameManager& gm = GameManager::Main();
        if (!reachable) {
            // This replaces the game-wide total, not just the label's text.
            gm.total_coins = static_cast<int>(Prefs::Get(PrefKeys::finalScore));
            if (scoreText) scoreText->text.value = std::to_string(gm.total_coins);
            return;
        }
        // The ticket is taken before the request and handed in with its answer; the label then
        // shows GameManager's total, not the raw reply.
        const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
        RestApiMethods::getInstance().GetUserDetail(
            [](BadRequestType kind) {
                qv::Log("balance refresh failed: " + std::to_string(kind.value()));
            },
            [this, alive, sent](const UserGetDetailResponse& detail) {
                if (!*alive) return;
                BalanceAnswers::Take(sent, detail.totalCoin);
                if (scoreText)
                    scoreText->text.value = std::to_string(GameManager::Main().total_coins);
            });
    });
}
