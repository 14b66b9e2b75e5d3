// The coin store.
#include "coins/IAPPanel.h"

#include "coins/CurrencyBallance.h"
#include "coins/PurchaseController.h"
#include "coins/PurchaseMessage.h"
#include "coins/PurchaseScript.h"
#include "coins/StoreCatalog.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using Type = BackButtonManager::ScreenType;

// Builds the coin store and runs it as a modal screen under the back key. BuildIAPPanel picks the
// consumable products, and BuildRow ties each row to its position in the catalogue. That position
// is the shared key: it indexes priceTexts and is what the price button passes to the purchase
// call. Enabling the screen saves and sets the modal flag and refreshes the prices; disabling it
// puts the flag back.
void IAPPanel::OnScreenEnabled() {
    GameManager& gm = GameManager::Main();
    // Once registered, a second enable without a disable in between must not save again, or the
    // panel's own `true` would be taken for the earlier state.
    if (!registered_) {
        openedPanelsBefore_ = gm.openedPanels;
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(Type::iap);
            registered_ = true;
        }
    }
    gm.openedPanels = true;
    ShowPrices();
}

void IAPPanel::OnScreenDisabled() {
    // Puts back the saved flag, so closing the store over another open panel leaves openedPanels
    // true. Clearing registered_ makes a repeated disable do nothing.
    if (!registered_) return;
    if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(Type::iap);
    registered_ = false;
    GameManager::Main().openedPanels = openedPanelsBefore_;
}

void IAPPanel::OnBackButtonPressed() {
    PlayTapSound();
    Deactivate();
}

void IAPPanel::PlayUiTapAudio() {
    PlayTapSound();
}

void IAPPanel::PurchaseConsumableProduct(int index) {
    PlayUiTapAudio();
    // Without a controller the failure is raised on the same event as a failed purchase, so its
    // listeners can react to the tap.
    if (PurchaseController* controller = PurchaseController::instance())
        controller->PurchaseConsumableProduct(index);
    else
        PurchaseController::onPurchaseFailed().Raise(
            PurchaseController::FailureText(PurchaseScript::kNotInitialized));
}

void IAPPanel::ShowPrices() {
    // The store's own price texts once it has told them, the catalogue's until then.
    const PurchaseScript* script = PurchaseScript::Instance();
    const auto& products = StoreCatalog::Shipped().myStore;
    // The two lists can differ in length: priceTexts grows only as far as the last coin pack, so
    // the loop stops at the shorter one.
    for (size_t i = 0; i < priceTexts.size() && i < products.size(); ++i) {
        std::string price = products[i].productPrice;
        if (script)
            if (const ProductInfo* info = script->Info(products[i].productId))
                price = info->localisedPrice;
        // Positions that hold no coin pack have a null entry and are skipped.
        if (priceTexts[i]) priceTexts[i]->text.value = price;
    }
}

bool IAPPanel::OpenCoinStore() {
    ScreenManager* screens = ScreenManager::Instance();
    // The screen is looked up first, so a scene without a store gets false and nothing is
    // activated.
    if (!screens || !screens->GetScreen("IAPPanel")) return false;
    screens->ActivateScreen("IAPPanel");
    return true;
}

// ------------------------------------------------------------------------------ layout

namespace {

constexpr qv::Color kRow{255, 255, 255, 255};

void BuildRow(qv::Node& card, IAPPanel& panel, const Product& product, int index, float y) {
    // Grows the list to reach `index` and never shrinks it, so pointers from earlier rows survive.
    // For index 3 after a row at 0, the size goes from 1 to 4 and entries 1 and 2 are null.
    panel.priceTexts.resize(std::max(panel.priceTexts.size(), static_cast<size_t>(index) + 1));
    qv::Node& row = ui::Panel(card, "Product:" + product.productId, {0, y}, {860, 180}, kRow, 30);
    row.visual.outlineColor = ui::Palette::CardLine;
    row.visual.outlineWidth = 4;
    ui::Panel(row, "coinIcon", {-340, 0}, {110, 110}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    qv::Node& coins = ui::Label(row, "coinsText", std::to_string(product.diamonds) + " coins",
                                {-60, 28}, {400, 70}, 50, ui::Palette::Ink, qv::TextAlign::Left);
    coins.text.bold = true;
    ui::Label(row, "productName", product.productName, {-60, -38}, {400, 56}, 36,
              ui::Palette::InkSoft, qv::TextAlign::Left);
    qv::Node& buy = ui::Button(row, "PurchaseConsumableProduct:" + std::to_string(index),
                               product.productPrice, {290, 0}, {240, 110}, ui::Palette::Positive,
                               [&panel, index] { panel.PurchaseConsumableProduct(index); });
    // The button node itself is kept, since ShowPrices rewrites the price through its text.
    panel.priceTexts[static_cast<size_t>(index)] = &buy;
}

}  // namespace

IAPPanel& BuildIAPPanel(qv::Node& parent, CommonScreens& common) {
    // Coin packs only; a row's button buys the pack at its position in the catalogue.
    const auto& products = StoreCatalog::Shipped().myStore;
    // Holds catalogue positions, not row numbers. If products 0 and 2 are packs and 1 is not, this
    // is {0, 2}: they are drawn as rows 0 and 1 without a gap, yet still buy 0 and 2.
    std::vector<int> packs;
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].productType == qv::ProductType::Consumable)
            packs.push_back(static_cast<int>(i));
    // Counting at least one row leaves space for the empty-store text: no packs give a height of
    // 760, three give 1160.
    const float rows = static_cast<float>(std::max<size_t>(packs.size(), 1));
    const float cardHeight = 560 + rows * 200;
    qv::Node& popup = ui::Popup(parent, "IAPPanel", {960, cardHeight}, "COIN STORE");
    qv::Node& card = ui::CardOf(popup);
    auto& panel = popup.AddComponent<IAPPanel>();
    // Positions are measured from the card's centre, so the top edge is half the height. With
    // three packs it is 580, and the rows lie at 210, 10 and -190.
    const float top = cardHeight * 0.5f;

    qv::Node& close = ui::Button(card, "OnBackButtonPressed", "", {400, top - 90}, {110, 110},
                                 ui::Palette::Disabled, [&panel] { panel.OnBackButtonPressed(); });
    ui::Panel(close, "icon", {0, 0}, {56, 56}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);

    BuildBalancePill(card, {0, top - 200});

    for (size_t row = 0; row < packs.size(); ++row)
        BuildRow(card, panel, products[static_cast<size_t>(packs[row])], packs[row],
                 top - 370 - static_cast<float>(row) * 200);
    if (packs.empty())
        ui::Label(card, "emptyText", "The store has no coin packs right now.", {0, top - 370},
                  {820, 120}, 40, ui::Palette::InkSoft);

    qv::Node& message =
        ui::Label(card, "purchaseMessage", "", {0, -top + 160}, {860, 110}, 38, ui::Palette::Ink);
    message.AddComponent<PurchaseMessage>();
    ui::Label(card, "note", "Coins are added as soon as the store confirms the purchase.",
              {0, -top + 70}, {860, 60}, 32, ui::Palette::InkSoft);

    AddScreen(common, panel);
    // `common.back` must be set by now, as it is used without a test.
    common.back->SetPanel(BackButtonManager::ScreenType::iap, &popup);
    return panel;
}
