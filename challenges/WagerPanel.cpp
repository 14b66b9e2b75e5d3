// The wager panel.
#include "challenges/WagerPanel.h"

#include "challenges/ChallengeLook.h"
#include "coins/CurrencyBallance.h"
#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IndicationMarks.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {
// Takes a wager from tap to challenge: OnClick checks the amount against the balance, stores it in
// GameManager and marks its button, and OnNextBtnClick then loads the next scene in challenge
// mode. chosen_ is the gate between the two, and ForgetChoice, run on each showing and each amount
// tap, closes it again. A refused amount starts the RefreshPage timer, which has to be cancelled
// when a new tap, a showing or a hiding comes before it fires. The order of these amounts is also
// the order of the marks in the amounts array.
constexpr std::array<int, 3> kAmounts = {WagerPanel::COINS10, WagerPanel::COINS50,
                                         WagerPanel::COINS100};
}  // namespace

// Gives the position shared by kAmounts and the marks, so 500 yields 1; an amount that is not
// offered, such as 250, yields -1.
int WagerPanel::IndexOf(int amount) {
    for (size_t i = 0; i < kAmounts.size(); ++i)
        if (kAmounts[i] == amount) return static_cast<int>(i);
    return -1;
}

void WagerPanel::OnScreenEnabled() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = true;
    shown_ = true;
    ChallengeLook::Show(nextButton, true);
    ChallengeLook::Show(insufficientPanel, false);
    CancelInvoke("RefreshPage");
    ForgetChoice();
    backKey_.Add();
    if (_challengeFriendText)
        _challengeFriendText->text.value =
            gm.ChooseRandomChallenger ? " " : "you will be challenging \n" + gm.challengeFriendName;
}

void WagerPanel::OnScreenDisabled() {
    CancelInvoke("RefreshPage");
    backKey_.Remove();
    if (!shown_) return;  // hidden at the scene's start: nothing was opened
    shown_ = false;
    GameManager::Main().openedPanels = false;
}

// The wager fields in GameManager keep their last value; chosen_ alone decides whether NEXT works.
void WagerPanel::ForgetChoice() {
    chosen_ = 0;
    for (IndicationMarks* mark : amounts)
        if (mark) mark->ResetMark();
}

void WagerPanel::OnClick(int amount) {
    ForgetChoice();
    // Without this, tapping 1000 with 300 coins and then 100 within the second would let the first
    // tap's timer wipe the new choice.
    CancelInvoke("RefreshPage");
    ChallengeLook::Show(insufficientPanel, false);
    ChallengeLook::Show(nextButton, true);
    PlayTapSound();
    const int index = IndexOf(amount);
    if (index < 0) return;
    GameManager& gm = GameManager::Main();
    // A balance equal to the wager passes. With 300 coins, 500 is refused: chosen_ stays 0 and no
    // mark is set.
    if (gm.total_coins < amount) {
        ChallengeLook::Show(nextButton, false);
        ChallengeLook::Show(insufficientPanel, true);
        Invoke("RefreshPage", kRefreshSeconds, [this] { RefreshPage(); });
        return;
    }
    gm.wager_coin = gm.send_wager_coin = amount;
    chosen_ = amount;
    if (IndicationMarks* mark = amounts[static_cast<size_t>(index)]) mark->SetMark();
}

void WagerPanel::RefreshPage() {
    ForgetChoice();
    ChallengeLook::Show(insufficientPanel, false);
    ChallengeLook::Show(nextButton, true);
}

void WagerPanel::OnNextBtnClick() {
    // The button is also visible while nothing is chosen, so the check has to be here.
    if (!choiceMade()) return;
    GameManager& gm = GameManager::Main();
    gm.ChallengeID = 0;
    PlayTapSound();
    // Challenge mode is set before the load so that the next scene finds it in place.
    gm.isChallengeMode = true;
    engine().scenes().LoadScene(2);
}

void WagerPanel::OnBackBtnCLick() {
    PlayTapSound();
    Deactivate();
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen("FriendListPanel");
}

// ------------------------------------------------------------------------------ layout

WagerPanel& BuildWagerPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "WagerPanel", {920, 1300}, "Choose your wager");
    qv::Node& card = ui::CardOf(popup);
    // The title gives way to the back button in the card's corner.
    qv::Node& title = *card.Find("title");
    title.localPosition.x += 40;
    title.text.fontSize = 54;
    auto& panel = popup.AddComponent<WagerPanel>();
    // The button callbacks keep this plain pointer; the component sits on the popup that holds
    // those buttons.
    WagerPanel* p = &panel;

    qv::Node& back = ui::Button(card, "OnBackBtnCLick", "", {-380, 560}, {96, 96},
                                ui::Palette::Secondary, [p] { p->OnBackBtnCLick(); });
    back.visual.cornerRadius = 48;
    ui::Panel(back, "icon", {0, 0}, {60, 60}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Back);
    panel._challengeFriendText =
        &ui::Label(card, "_challengeFriendText", "", {0, 390}, {800, 130}, 46, ui::Palette::Ink);
    ui::Label(card, "rule", "The faster player takes both wagers.", {0, 285}, {800, 60}, 34,
              ui::Palette::InkSoft);

    for (size_t i = 0; i < kAmounts.size(); ++i) {
        const int amount = kAmounts[i];
        // Rows fall at 150, -35 and -220; at a height of 150 the step of 185 leaves a gap of 35.
        const float y = 150 - 185.0f * static_cast<float>(i);
        qv::Node& button =
            ui::Button(card, "OnClick:" + std::to_string(amount), "", {0, y}, {620, 150},
                       IndicationMarks::kPlain, [p, amount] { p->OnClick(amount); });
        button.visual.outlineColor = ui::Palette::CardLine;
        button.visual.outlineWidth = 5;
        ui::Panel(button, "coinIcon", {-170, 0}, {96, 96}, ui::Palette::Primary).visual.sprite =
            std::string(Sprites::Coin);
        qv::Node& value = ui::Label(button, "amount", std::to_string(amount), {60, 0}, {300, 110},
                                    72, ui::Palette::Ink, qv::TextAlign::Left);
        value.text.bold = true;
        auto& mark = button.AddComponent<IndicationMarks>();
        mark.btnImage = &button;
        // The slot must match the amount's place in kAmounts, because OnClick finds the mark
        // through IndexOf.
        panel.amounts[i] = &mark;
    }

    qv::Node& note =
        ui::Panel(card, "insufficientPanel", {0, -330}, {760, 90}, {253, 226, 226, 255}, 30);
    ui::Label(note, "message", "Not enough coins for this wager", {0, 0}, {720, 70}, 38,
              ui::Palette::Negative)
        .text.bold = true;
    note.SetActive(false);
    panel.insufficientPanel = &note;

    qv::Node& balance = ui::Panel(card, "balance", {0, -440}, {420, 80}, {240, 234, 220, 255}, 40);
    ui::Label(balance, "caption", "You have", {-95, 0}, {180, 60}, 34, ui::Palette::InkSoft,
              qv::TextAlign::Right);
    qv::Node& coins = ChallengeLook::CoinRow(balance, "scoreText", {110, 0}, 54, ui::Palette::Ink);
    // OnClick judges by GameManager's total_coins, not by the number shown here.
    coins.AddComponent<CurrencyBallance>();

    panel.nextButton = &ui::Button(card, "OnNextBtnClick", "NEXT", {0, -555}, {520, 120},
                                   ui::Palette::Negative, [p] { p->OnNextBtnClick(); });

    AddScreen(common, panel);
    common.back->SetPanel(BackButtonManager::ScreenType::wager, &popup);
    return panel;
}
