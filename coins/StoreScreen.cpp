// The store's confirmation dialog.
#include "coins/StoreScreen.h"

#include "coins/StoreCatalog.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Puts one purchase question to the player and hands the choice back through a callback. Open
// stores the callback, fills in the labels and holds off the scene's back key; the buttons and the
// back key all lead to Choose, which locks the dialog and calls the callback once. The store then
// calls Close, which hides the dialog and gives the back key back slightly later. The stored
// callback, the waiting flag and the held-key flag carry the state between these steps.
StoreScreen* StoreScreen::Instance() {
    // Found by its node: the dialog is built inactive, so it has not woken before its first use.
    if (!qv::Engine::Exists()) return nullptr;
    qv::Node* node = qv::Engine::Get().persistentRoot().Find("StoreScreen");
    return node ? node->GetComponent<StoreScreen>() : nullptr;
}

void StoreScreen::OnDestroy() {
    answer_ = {};  // the store's answer would reach a run that is over
}

bool StoreScreen::isOpen() const {
    return node().activeSelf();
}

void StoreScreen::Open(const qv::StoreProduct& product,
                       std::function<void(qv::PurchaseChoice)> answer) {
    // A question still open is answered with Cancel before the new one replaces it. The exchange
    // empties answer_ first, so the old callback cannot be called twice even if it calls back into
    // this dialog.
    if (auto earlier = std::exchange(answer_, {})) earlier(qv::PurchaseChoice::Cancel);
    answer_ = std::move(answer);
    const Product* known = StoreCatalog::Shipped().ById(product.id);
    // The store's localized title wins, then the catalogue's name; a product known to neither is
    // shown by its raw id.
    if (productName)
        productName->text.value = !product.localizedTitle.empty() ? product.localizedTitle
                                  : known                         ? known->productName
                                                                  : product.id;
    // The coin count comes from the catalogue alone, so an unknown product or one without coins
    // leaves this line blank.
    if (coinsText)
        coinsText->text.value =
            known && known->diamonds > 0 ? std::to_string(known->diamonds) + " coins" : "";
    const std::string price = !product.localizedPriceString.empty() ? product.localizedPriceString
                              : known                               ? known->productPrice
                                                                    : std::string();
    if (productPrice) productPrice->text.value = price;
    if (buyButton) buyButton->text.value = "BUY FOR " + price;
    // Unlocks the buttons in case the previous question was still waiting when this one arrived.
    SetWaiting(false);
    // The old flag is saved only on the first hold. Saving it again on a reopen would store the
    // dialog's own true, and Close would then leave the back key held off for good.
    if (!holdingBackKey_) {
        GameManager& gm = GameManager::Main();
        dontTakeTouchBefore_ = gm.DontTakeTouch;
        gm.DontTakeTouch = true;
        holdingBackKey_ = true;
    }
    // Drops a release still pending from a recent Close; it would otherwise end the hold while the
    // new question is showing.
    CancelInvoke("ReleaseBackKey");
    node().SetAsLastSibling();
    node().SetActive(true);
}

void StoreScreen::Close() {
    // The callback is dropped, not called: closing is the store's step and does not count as a
    // choice.
    answer_ = {};
    SetWaiting(false);
    node().SetActive(false);
    if (!holdingBackKey_) return;
    // The back-key manager gets the key back once this frame's updates are over: the press that
    // cancelled the dialog must not also close the panel below it.
    Invoke("ReleaseBackKey", 0, [this] {
        holdingBackKey_ = false;
        GameManager::Main().DontTakeTouch = dontTakeTouchBefore_;
    });
}

// Keeps the flag, the waiting text and the buttons in step; nodes that were not set are skipped.
void StoreScreen::SetWaiting(bool waiting) {
    waiting_ = waiting;
    if (waitingText) waitingText->SetActive(waiting);
    for (qv::Node* button : {buyButton, cancelButton, failButton})
        if (button) button->control.interactable = !waiting;
}

// The one way out for all three buttons and the back key. A second tap finds waiting_ set or
// answer_ empty and does nothing, so each question gets at most one answer.
void StoreScreen::Choose(qv::PurchaseChoice choice) {
    if (waiting_ || !answer_) return;
    PlayTapSound();
    // Must come before the callback: that may call Close at once, which clears the waiting state,
    // and locking afterwards would leave a closed dialog marked as waiting.
    SetWaiting(true);
    // The store answers (and closes the dialog) now or from a later frame.
    if (auto answer = std::exchange(answer_, {})) answer(choice);
}

void StoreScreen::OnClickBuy() {
    Choose(qv::PurchaseChoice::Buy);
}

void StoreScreen::OnClickCancel() {
    Choose(qv::PurchaseChoice::Cancel);
}

void StoreScreen::OnClickFail() {
    Choose(qv::PurchaseChoice::Decline);
}

void StoreScreen::Update() {
    if (engine().input().backKeyDown() && !waiting_) OnClickCancel();
}

StoreScreen& BuildStoreScreen(qv::Node& persistentRoot) {
    qv::Node& popup = ui::Popup(persistentRoot, "StoreScreen", {900, 1100}, "Confirm purchase");
    qv::Node& card = ui::CardOf(popup);
    // The component sits on the popup's own node because Instance finds that node by name and asks
    // it for the component.
    auto& dialog = popup.AddComponent<StoreScreen>();
    ui::Panel(card, "coinIcon", {0, 290}, {150, 150}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    dialog.productName =
        &ui::Label(card, "productName", "", {0, 160}, {800, 80}, 50, ui::Palette::Ink);
    dialog.productName->text.bold = true;
    dialog.coinsText =
        &ui::Label(card, "coinsText", "", {0, 85}, {800, 64}, 42, ui::Palette::InkSoft);
    dialog.productPrice =
        &ui::Label(card, "productPrice", "", {0, 5}, {800, 80}, 60, ui::Palette::PrimaryDark);
    dialog.productPrice->text.bold = true;
    dialog.buyButton = &ui::Button(card, "OnClickBuy", "BUY", {0, -120}, {640, 130},
                                   ui::Palette::Positive, [&dialog] { dialog.OnClickBuy(); });
    dialog.cancelButton = &ui::Button(card, "OnClickCancel", "Cancel", {0, -270}, {640, 110},
                                      ui::Palette::Disabled, [&dialog] { dialog.OnClickCancel(); });
    dialog.failButton =
        &ui::Button(card, "OnClickFail", "Decline the payment (test)", {0, -400}, {640, 90},
                    ui::Palette::Negative, [&dialog] { dialog.OnClickFail(); });
    // Has the buy button's position and size, so with its card-coloured background and blocked
    // pointer it covers that button while the store is working.
    dialog.waitingText = &ui::Label(card, "waitingText", StoreScreen::kWaiting, {0, -120},
                                    {640, 130}, 44, ui::Palette::Ink);
    dialog.waitingText->visual.color = ui::Palette::Card;
    dialog.waitingText->blocksPointer = true;
    dialog.waitingText->SetActive(false);
    ui::Label(card, "note", "Development store: no real money is charged.", {0, -495}, {800, 56},
              32, ui::Palette::InkSoft);
    return dialog;
}
