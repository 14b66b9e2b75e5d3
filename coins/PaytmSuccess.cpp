// The result of the last coins-to-cash transfer.
#include "coins/PaytmSuccess.h"

#include "backend/RestApiMethods.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/BackButtonManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
using Type = BackButtonManager::ScreenType;

// The reply handlers of TransferStatus share this flag through their own copy of the pointer.
// Setting it to false here tells a reply that arrives after the panel is destroyed to leave the
// labels alone.
void PaytmSuccess::OnDestroy() {
    *alive_ = false;
}

// Runs at each showing, so the stored id is read afresh and the server is asked again. An id of
// zero or below ends the method before any request is made.
void PaytmSuccess::OnScreenEnabled() {
    GameManager::Main().openedPanels = true;
    // Registers once per showing. If there is no back button manager yet, registered_ stays false
    // and the next showing tries again.
    if (!registered_)
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(Type::paytmLoginSuccess);
            registered_ = true;
        }
    // Cleared before the early return, so a status from an earlier showing does not stay beside
    // the new text in either case.
    if (statusText) statusText->text.value.clear();
    const int transfer = Prefs::Get(PrefKeys::transactionid);
    if (transfer <= 0) {
        // Nothing to ask about: a neutral word rather than whatever the label said before.
        if (coins) coins->text.value = kNoTransfer;
        return;
    }
    if (coins) coins->text.value = kChecking;
    auto alive = alive_;
    RestApiMethods::getInstance().TransferStatus(
        transfer,
        [this, alive](BadRequestType kind) {
            // Logging comes before the alive_ check because it touches nothing of the panel.
            qv::Log("wallet.getStatus failed: " + std::to_string(kind.value()));
            if (*alive && coins) coins->text.value = kUnreadable;
        },
        [this, alive](const TransferResponse& record) {
            qv::Log(record.status_message);
            if (!*alive) return;
            // The amount is the server's answer, not a value remembered on the device.
            if (coins) coins->text.value = std::to_string(record.amount) + kCreditedSuffix;
            // A message of "Done" reads "Status: Done"; an empty one leaves the label blank rather
            // than showing a bare prefix.
            if (statusText)
                statusText->text.value =
                    record.status_message.empty() ? "" : "Status: " + record.status_message;
        });
}

void PaytmSuccess::OnScreenDisabled() {
    GameManager::Main().openedPanels = false;
    if (registered_)
        if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(Type::paytmLoginSuccess);
    // Reset even when the manager is already gone, so the next showing registers again.
    registered_ = false;
}

void PaytmSuccess::OnClickOk() {
    PlayTapSound();
    Deactivate();
}

PaytmSuccess& BuildPaytmSuccess(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "PaytmSuccess", {860, 760}, "Your transfer");
    qv::Node& card = ui::CardOf(popup);
    // The component is added before the labels exist, since their addresses are stored in it. Both
    // labels start empty and get their text from OnScreenEnabled.
    auto& panel = popup.AddComponent<PaytmSuccess>();
    ui::Panel(card, "walletIcon", {0, 150}, {140, 140}, ui::Palette::Positive).visual.sprite =
        std::string(Sprites::Check);
    panel.coins = &ui::Label(card, "coins", "", {0, -5}, {780, 130}, 44, ui::Palette::Ink);
    panel.coins->text.bold = true;
    panel.statusText =
        &ui::Label(card, "statusText", "", {0, -110}, {780, 70}, 36, ui::Palette::InkSoft);
    ui::Button(card, "OnClickOk", "OK", {0, -260}, {360, 120}, ui::Palette::Primary,
               [&panel] { panel.OnClickOk(); });
    AddScreen(common, panel);
    common.back->SetPanel(Type::paytmLoginSuccess, &popup);
    return panel;
}
