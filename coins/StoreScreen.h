// StoreScreen: the store's confirmation dialog, which the development store lets the game draw.
// It shows the product, its coins and the store's price with "BUY" ("OnClickBuy"), "Cancel"
// ("OnClickCancel") and, for testing, a declined payment ("OnClickFail"); after a choice it waits
// for the store's answer. The back key cancels. While it is open the scene's back-key manager is
// held off (DontTakeTouch), so one press does not also close the panel below. It lives on the
// persistent root so that it draws above every scene, and serves one purchase at a time.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Purchasing.h"

namespace qv {
class Node;
}

class StoreScreen : public qv::Component, public qv::PurchaseDialog {
  public:
    static constexpr const char* kWaiting = "Waiting for the store...";

    static StoreScreen* Instance();

    qv::Node* productName = nullptr;
    qv::Node* coinsText = nullptr;
    qv::Node* productPrice = nullptr;
    qv::Node* waitingText = nullptr;
    qv::Node* buyButton = nullptr;
    qv::Node* cancelButton = nullptr;
    qv::Node* failButton = nullptr;

    // --- the store's side
    void Open(const qv::StoreProduct& product,
              std::function<void(qv::PurchaseChoice)> answer) override;
    void Close() override;
    bool isOpen() const;
    bool waiting() const { return waiting_; }

    // --- the buttons
    void OnClickBuy();
    void OnClickCancel();
    void OnClickFail();

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void Choose(qv::PurchaseChoice choice);
    void SetWaiting(bool waiting);

    std::function<void(qv::PurchaseChoice)> answer_;
    bool waiting_ = false;
    bool holdingBackKey_ = false;
    bool dontTakeTouchBefore_ = false;
};

// Builds the dialog (root "StoreScreen", inactive) under `persistentRoot`. PurchaseScript hands it
// to the store as its confirmation dialog.
StoreScreen& BuildStoreScreen(qv::Node& persistentRoot);
