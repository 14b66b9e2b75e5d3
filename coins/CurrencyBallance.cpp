// A balance label.
#include "coins/CurrencyBallance.h"

#include <string>

#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "coins/BalanceAnswers.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

// Draws the session's copy of the balance at once, then replaces it after a connection check and a
// detail request. The session and stored copies are shared with the rest of the game, so the
// answer goes through BalanceAnswers before the label is redrawn. Subscriptions last from enable
// to disable, while the alive flag lasts until destruction: a request in flight may still finish
// on a disabled label.
void CurrencyBallance::OnEnable() {
    if (!scoreText) scoreText = &node();
    changed_ = CurrencyController::onBalanceChanged().Subscribe([this] { UpdateBalance(); });
    confirmed_ = CurrencyController::onConfirmBalance().Subscribe(
        [this](int score) { SetStartScore(score); });
    UpdateBalance();
}

void CurrencyBallance::OnDisable() {
    CurrencyController::onBalanceChanged().Unsubscribe(changed_);
    CurrencyController::onConfirmBalance().Unsubscribe(confirmed_);
    changed_ = confirmed_ = 0;
}

// Pending callbacks hold their own pointer to this flag, so they can read it after the component
// is gone. They must test it before touching `this`.
void CurrencyBallance::OnDestroy() {
    *alive_ = false;
}

void CurrencyBallance::Show(int coins) {
    if (scoreText) scoreText->text.value = std::to_string(coins);
}

// Writes the stored copy along with the session's, so a later offline read, which takes its value
// from Prefs, gives the same balance.
void CurrencyBallance::SetStartScore(int score) {
    Prefs::Set(PrefKeys::finalScore, static_cast<float>(score));
    GameManager::Main().total_coins = score;
    Show(score);
}

void CurrencyBallance::UpdateBalance() {
    // The session's copy stays on the label until an answer replaces it.
    Show(GameManager::Main().total_coins);
    auto alive = alive_;
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        if (!*alive) return;
        GameManager& gm = GameManager::Main();
        if (!reachable) {
            gm.total_coins = static_cast<int>(Prefs::Get(PrefKeys::finalScore));
            Show(gm.total_coins);
            HideLoadingPanel();
            return;
        }
        // The ticket is drawn after the connection check, right before the request, so tickets
        // follow the order of the requests and not that of the checks.
        const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
        RestApiMethods::getInstance().GetUserDetail(
            [this, alive](BadRequestType kind) {
                // Hidden before the alive test, because the loading panel must go even when this
                // label no longer exists.
                HideLoadingPanel();
                qv::Log("balance refresh failed: " + std::to_string(kind.value()));
                if (*alive) Show(GameManager::Main().total_coins);
            },
            [this, alive, sent](const UserGetDetailResponse& detail) {
                HideLoadingPanel();
                if (!*alive) return;
                GameManager& g = GameManager::Main();
                // An answer older than one already taken shows the newer balance instead.
                BalanceAnswers::Take(sent, detail.totalCoin);
                Show(g.total_coins);
                // Only an index inside the answer's topics is used: with 3 topics, 0 to 2 update
                // highest_level, while -1 or 3 leave it unchanged.
                if (g.currentTopicIndex >= 0 &&
                    static_cast<size_t>(g.currentTopicIndex) < detail.topic.size())
                    g.highest_level =
                        detail.topic[static_cast<size_t>(g.currentTopicIndex)].highestLevel;
            });
    });
}

qv::Node& BuildBalancePill(qv::Node& parent, qv::Vec2 position) {
    qv::Node& pill = ui::Panel(parent, "balance", position, {400, 96}, {18, 26, 52, 255}, 48);
    ui::Panel(pill, "coinIcon", {-140, 0}, {72, 72}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    qv::Node& balance = ui::Label(pill, "scoreText", "0", {40, 0}, {250, 80}, 48,
                                  ui::Palette::OnDark, qv::TextAlign::Left);
    balance.text.bold = true;
    // scoreText stays unset here, so OnEnable falls back to the component's own node, which is
    // this label.
    balance.AddComponent<CurrencyBallance>();
    return pill;
}
