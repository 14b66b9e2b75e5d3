// The reward panel of watched adverts.
#include "ads/AdRewardPanel.h"

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/CommonScreens.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Words the outcome of a coin request and shows it as a modal panel. ShowCredited and ShowRefused
// each set the title, icon, amount and message before EnablePanel activates the node, so nothing
// of an earlier showing remains. The screen callbacks then hold the two GameManager flags for as
// long as the panel is up. BuildAdRewardPanel supplies the nodes, and a label pointer left null is
// skipped.
void AdRewardPanel::ShowCredited(int coins) {
    if (titleText) titleText->text.value = "Free coins!";
    if (coinIcon) coinIcon->SetActive(true);
    if (_coinText) _coinText->text.value = std::to_string(coins);
    if (_messageText)
        _messageText->text.value =
            "You earned " + std::to_string(coins) + " coins.\nCome back in 15 minutes for more!";
    EnablePanel();
}

// Codes 12 and 13 share one text because both mean that no answer came from the server. A code
// without its own case is printed for support: 99 gives "(code 99)".
std::string AdRewardPanel::RefusalText(int failure) {
    switch (failure) {
        case 230:
            return "You already had a video's coins in the last 15 minutes. Please try again "
                   "later.";
        case 12:
        case 13:
            return "The server could not be reached, so no coins were credited. Please try "
                   "again.";
        default:
            return "The server did not credit the coins (code " + std::to_string(failure) +
                   "). Please try again later.";
    }
}

// The icon and amount are hidden and emptied here because the same panel instance also serves
// credited coins; ShowCredited turns them back on.
void AdRewardPanel::ShowRefused(int failure) {
    if (titleText) titleText->text.value = "No coins this time";
    if (coinIcon) coinIcon->SetActive(false);
    if (_coinText) _coinText->text.value.clear();
    if (_messageText) _messageText->text.value = RefusalText(failure);
    EnablePanel();
}

void AdRewardPanel::EnablePanel() {
    GameManager::Main().openedPanels = true;
    Activate();
}

void AdRewardPanel::DisablePanel() {
    PlayTapSound();
    GameManager::Main().openedPanels = false;
    Deactivate();
}

void AdRewardPanel::OnScreenEnabled() {
    node().SetAsLastSibling();
    GameManager::Main().openedPanels = true;
    GameManager::Main().DontTakeTouch = true;
}

// DontTakeTouch is released here and not in DisablePanel, so the scene's back key returns only
// when the screen is really disabled.
void AdRewardPanel::OnScreenDisabled() {
    GameManager::Main().openedPanels = false;
    GameManager::Main().DontTakeTouch = false;
}

void AdRewardPanel::Update() {
    // The scene's back-key manager ignores the key while DontTakeTouch is set; this panel closes.
    if (engine().input().backKeyDown()) DisablePanel();
}

AdRewardPanel& BuildAdRewardPanel(qv::Node& popups, CommonScreens& common) {
    qv::Node& popup = ui::Popup(popups, "AdRewardPanel", {860, 760});
    qv::Node& card = ui::CardOf(popup);
    auto& panel = popup.AddComponent<AdRewardPanel>();
    panel.titleText = &ui::Label(card, "titleText", "Free coins!", {0, 280}, {780, 100}, 62);
    panel.titleText->text.bold = true;
    panel.coinIcon = &ui::Panel(card, "coinIcon", {-80, 120}, {120, 120}, ui::Palette::Primary);
    panel.coinIcon->visual.sprite = std::string(Sprites::Coin);
    // The "25" is only a starting text: both ways of showing the panel replace or clear it before
    // it becomes visible.
    panel._coinText =
        &ui::Label(card, "_coinText", "25", {70, 120}, {200, 120}, 90, ui::Palette::PrimaryDark);
    panel._coinText->text.bold = true;
    panel._messageText =
        &ui::Label(card, "_messageText", "", {0, -60}, {760, 170}, 40, ui::Palette::InkSoft);
    ui::Button(card, "DisablePanel", "OK", {0, -270}, {360, 120}, ui::Palette::Positive,
               [&panel] { panel.DisablePanel(); });
    AddScreen(common, panel);
    return panel;
}
