// Coin changes sent with coin.update.
#include "coins/CoinCredit.h"

#include <string>

#include "backend/HandleAuth.h"
#include "backend/RestApiMethods.h"
#include "coins/CurrencyController.h"
#include "platform/Log.h"
#include "ui/LoadingPanel.h"

namespace {
CoinCredit* registered = nullptr;
}

CoinCredit* CoinCredit::Instance() {
    return registered;
}

void CoinCredit::Awake() {
    registered = this;
}

void CoinCredit::OnDestroy() {
    if (registered == this) registered = nullptr;
}

void CoinCredit::SetCoinsToServer(int type, int score) {
    using namespace com::Quorvelle::RESTApi;
    RestApiMethods::getInstance().UserCoinUpdate(
        type, score,
        [](BadRequestType kind) {
            qv::Log("coin.update failed: " + std::to_string(kind.value()));
            if (kind == BadRequestType::Undecodable) {
                ShowHandleAuth();
                HideLoadingPanel();
            }
        },
        [](const UserCoinUpdateResponse&) { CurrencyController::CreditBalance(0); });
}
