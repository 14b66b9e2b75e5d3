// The coins-received panel.
#include "coins/WatchAdsSuccessful.h"

#include "coins/CurrencyController.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {
// Runs the coins-received panel in one of two forms, daily bonus or watched video, chosen by
// GameManager::WatchAds. Showing the panel adds its back-key entry, marks a panel open and sets
// the message, amount and heading; hiding it undoes the entry and the mark. The amounts are
// display text only, as the OK button passes on a credit of zero.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

void WatchAdsSuccessful::OnScreenEnabled() {
    // Guards against a second back-key entry if the panel is enabled twice. The flag is set only
    // when a manager was found, so a later enable can try again.
    if (!registered_)
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(BackButtonManager::ScreenType::dailyReward);
            registered_ = true;
        }
    GameManager& gm = GameManager::Main();
    gm.openedPanels = true;
    // Read once into a local because the flag is cleared below: it serves a single opening, and
    // the next one shows the video form unless it is set again.
    const bool daily = gm.WatchAds;
    if (_messageText) _messageText->text.value = daily ? kDailyMessage : kVideoMessage;
    // The video amount is also written out in kVideoMessage, so change both together.
    if (_coinText) _coinText->text.value = daily ? "250" : "25";
    SetShown(_dailyRewardTag, daily);
    SetShown(_congratulationTag, !daily);
    if (daily) gm.WatchAds = false;
}

void WatchAdsSuccessful::OnScreenDisabled() {
    if (registered_)
        if (auto* back = BackButtonManager::Instance())
            back->RemoveScreen(BackButtonManager::ScreenType::dailyReward);
    // Reset even when no manager is left, so that the next opening registers afresh.
    registered_ = false;
    GameManager::Main().openedPanels = false;
}

void WatchAdsSuccessful::OnOkayBtnClick() {
    PlayTapSound();
    // Zero adds nothing; the call is made for the balance refresh.
    CurrencyController::CreditBalance(0);
    Deactivate();
}

WatchAdsSuccessful& BuildWatchAdsSuccessful(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "WatchAdsSuccessful", {860, 900});
    qv::Node& card = ui::CardOf(popup);
    qv::Node& daily = ui::Label(card, "_dailyRewardTag", "DAILY BONUS", {0, 340}, {700, 100}, 64,
                                ui::Palette::PrimaryDark);
    daily.text.bold = true;
    // Shares its place and size with the daily heading; OnScreenEnabled shows exactly one of the
    // two.
    qv::Node& congrats = ui::Label(card, "_congratulationTag", "CONGRATULATIONS!", {0, 340},
                                   {700, 100}, 64, ui::Palette::Positive);
    congrats.text.bold = true;
    ui::Panel(card, "gift", {0, 170}, {200, 200}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Gift);
    ui::Label(card, "_messageText", "", {0, -10}, {760, 160}, 42, ui::Palette::InkSoft);
    ui::Panel(card, "coinIcon", {-80, -160}, {90, 90}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    ui::Label(card, "_coinText", "", {50, -160}, {200, 100}, 72, ui::Palette::Ink,
              qv::TextAlign::Left)
        .text.bold = true;
    auto& screen = popup.AddComponent<WatchAdsSuccessful>();
    // These lookups depend on the names given to the labels above.
    screen._messageText = card.Find("_messageText");
    screen._coinText = card.Find("_coinText");
    screen._dailyRewardTag = &daily;
    screen._congratulationTag = &congrats;
    ui::Button(card, "OnOkayBtnClick", "OK", {0, -330}, {360, 120}, ui::Palette::Positive,
               [&screen] { screen.OnOkayBtnClick(); });
    AddScreen(common, screen);
    // The type must match the one OnScreenEnabled registers.
    common.back->SetPanel(BackButtonManager::ScreenType::dailyReward, &popup);
    return screen;
}
