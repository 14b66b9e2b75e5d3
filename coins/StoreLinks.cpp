// Store links of the shortage panels.
#include "coins/StoreLinks.h"

#include "coins/IAPPanel.h"
#include "coins/InAppManager.h"
#include "coins/PurchaseMessage.h"
#include "coins/StoreCatalog.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "ui/Widgets.h"

// Adds two ways to more coins to a panel's card: a button that opens the scene's coin store, and
// one that buys a catalogue pack directly. The store link runs the caller's close callback, if
// given, before it asks IAPPanel to open. The quick buy hands a product name to InAppManager and
// leaves the outcome to a PurchaseMessage on its own label.
qv::Node& AddCoinStoreLink(qv::Node& card, qv::Vec2 position, qv::Vec2 size,
                           std::function<void()> closePanel) {
    return ui::Button(card, "OpenCoinStore", "COIN STORE", position, size, ui::Palette::Secondary,
                      [closePanel = std::move(closePanel)] {
                          if (closePanel)
                              closePanel();
                          else
                              PlayTapSound();
                          if (!IAPPanel::OpenCoinStore()) qv::Log("this scene has no coin store");
                      });
}

qv::Node* AddQuickBuy(qv::Node& card, qv::Vec2 position, qv::Vec2 size) {
    const StoreCatalog& catalogue = StoreCatalog::Shipped();
    const Product* pack = catalogue.ById(catalogue.quickBuy);
    // The card is left untouched when the id resolves to no product, so callers must allow for
    // null.
    if (!pack) return nullptr;
    const std::string name = pack->productName;
    qv::Node& button = ui::Button(
        card, "QuickBuy", "BUY " + std::to_string(pack->diamonds) + " COINS  " + pack->productPrice,
        position, size, ui::Palette::Positive, [name] {
            PlayTapSound();
            if (InAppManager* buyer = InAppManager::Instance()) buyer->BuyConsumableByName(name);
        });
    // The label sits one button height lower: a button at y -200 that is 120 high puts it at y
    // -320.
    qv::Node& message = ui::Label(card, "purchaseMessage", "", position - qv::Vec2{0, size.y},
                                  {size.x + 120, 80}, 34, ui::Palette::Ink);
    message.AddComponent<PurchaseMessage>();
    return &button;
}
