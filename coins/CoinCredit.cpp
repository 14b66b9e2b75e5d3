// Coin changes sent with coin.update.
#include "coins/CoinCredit.h"

#include <memory>
#include <string>

#include "backend/HandleAuth.h"
#include "backend/RestApiMethods.h"
#include "coins/CurrencyController.h"
#include "platform/Log.h"
#include "ui/LoadingPanel.h"

namespace {
// Sends a coin change through RestApiMethods and turns its failure and success callbacks into a
// single result for the caller. The overload without a callback passes an empty `done`, which is
// tested before use.
CoinCredit* registered = nullptr;
}

CoinCredit* CoinCredit::Instance() {
    return registered;
}

void CoinCredit::Awake() {
    registered = this;
}

void CoinCredit::OnDestroy() {
    // The test keeps a newer component registered when an older one is destroyed after it.
    if (registered == this) registered = nullptr;
}

void CoinCredit::SetCoinsToServer(int type, int score) {
    SetCoinsToServer(static_cast<CoinUpdateType>(type), score, {});
}

void CoinCredit::SetCoinsToServer(CoinUpdateType type, int score, Done done) {
    using namespace com::Quorvelle::RESTApi;
    // One call can report twice (the probe's failure, then the request's); `done` hears the first.
    auto settled = std::make_shared<bool>(false);
    // Both callbacks copy the pointer to one shared flag, so whichever runs first silences `done`
    // in the other; the logging and panel calls are not held back by it.
    RestApiMethods::getInstance().UserCoinUpdate(
        static_cast<int>(type), score,
        [done, settled](BadRequestType kind) {
            qv::Log("coin.update failed: " + std::to_string(kind.value()));
            if (kind == BadRequestType::Undecodable) {
                ShowHandleAuth();
                HideLoadingPanel();
            }
            if (done && !*settled) {
                *settled = true;
                done(false, kind.value());
            }
        },
        [done, settled](const UserCoinUpdateResponse&) {
            // Runs before `done`, so listening labels have been told to re-read by the time the
            // caller hears of success.
            CurrencyController::CreditBalance(0);
            if (done && !*settled) {
                *settled = true;
                done(true, 0);
            }
        });
}
