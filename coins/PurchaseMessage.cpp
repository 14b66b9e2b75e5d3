// The outcome of the last purchase, said to the player.
#include "coins/PurchaseMessage.h"

#include "coins/PurchaseController.h"
#include "platform/Node.h"
#include "ui/Widgets.h"

namespace {
// Darker than the palette's button colours, so the words read well on the card.
constexpr qv::Color kGoodInk{36, 120, 48, 255};
constexpr qv::Color kBadInk{190, 48, 48, 255};
}  // namespace

// CreditedText(500) gives "+500 coins! They are in your balance."
std::string PurchaseMessage::CreditedText(int coins) {
    return std::string("+").append(std::to_string(coins)) + " coins! They are in your balance.";
}

std::string PurchaseMessage::DelayedText(int coins) {
    return "Your " + std::to_string(coins) +
           " coins are safe: they are added as soon as the server can be reached.";
}

// Listens only while the label is enabled, so an outcome raised while it is hidden is not shown
// later. The events are static, so no controller has to exist yet.
void PurchaseMessage::OnEnable() {
    node().text.value.clear();
    credited_ = PurchaseController::onSuccessfullCoinPurchase().Subscribe(
        [this](int coins) { Say(CreditedText(coins), true); });
    failed_ = PurchaseController::onPurchaseFailed().Subscribe(
        [this](std::string why) { Say(why, false); });
    delayed_ = PurchaseController::onCreditDelayed().Subscribe(
        [this](int coins) { Say(DelayedText(coins), true); });
}

// The handlers hold a bare `this`, and OnEnable overwrites the tokens, so each one must be given
// back here before the next showing.
void PurchaseMessage::OnDisable() {
    PurchaseController::onSuccessfullCoinPurchase().Unsubscribe(credited_);
    PurchaseController::onPurchaseFailed().Unsubscribe(failed_);
    PurchaseController::onCreditDelayed().Unsubscribe(delayed_);
}

// Replaces the previous message, so the latest outcome stands. A delayed credit is also passed as
// good, because the coins are still to come.
void PurchaseMessage::Say(const std::string& text, bool good) {
    node().text.value = text;
    node().text.color = good ? kGoodInk : kBadInk;
}
