// The result screens' shared layout.
#include "challenges/ChallengeResultCard.h"

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeLook.h"
#include "platform/Log.h"
#include "ui/LoadingPanel.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {
// The icon is a child panel of its own, so the disc's colour and outline stay independent of the
// sprite drawn on it. The name becomes the node's name, and the caller keeps the returned
// reference to switch the whole picture, icon included, on and off.
qv::Node& ResultPicture(qv::Node& parent, const char* name, qv::Color color,
                        std::string_view icon) {
    qv::Node& picture = ui::Panel(parent, name, {0, 0}, {230, 230}, color, 115);
    picture.visual.outlineColor = ui::Palette::OnDark;
    picture.visual.outlineWidth = 8;
    ui::Panel(picture, "icon", {0, 0}, {140, 140}, ui::Palette::OnDark).visual.sprite =
        std::string(icon);
    return picture;
}

qv::Node& Badge(qv::Node& frame, const char* name) {
    qv::Node& badge = ui::Panel(frame, name, {85, 85}, {90, 90}, ChallengeLook::kGold, 45);
    badge.visual.outlineColor = ui::Palette::OnDark;
    badge.visual.outlineWidth = 5;
    ui::Panel(badge, "icon", {0, 0}, {56, 56}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Trophy);
    return badge;
}
}  // namespace

// Creates the whole popup once and records the nodes that change later. The struct holds plain
// pointers and frees nothing, so the copy returned here refers to the same nodes and is usable
// only while they exist. The button handlers are left unset.
ChallengeResultCard ChallengeResultCard::Build(qv::Node& parent, const std::string& name) {
    ChallengeResultCard c;
    qv::Node& popup = ui::Popup(parent, name, {940, 1420});
    qv::Node& card = ui::CardOf(popup);
    c.root = &popup;

    qv::Node& result = card.Add("resultImage");
    result.localPosition = {0, 540};
    result.size = {230, 230};
    c.resultImage = &result;
    // The three pictures share one spot inside resultImage, so at most one may be shown at a time.
    // Fill keeps that by testing each against the single outcome.
    c.winImage = &ResultPicture(result, "winImage", ChallengeLook::kGold, Sprites::Trophy);
    c.looseImage = &ResultPicture(result, "looseImage", ui::Palette::Disabled, Sprites::Close);
    c.draw = &ResultPicture(result, "draw", ui::Palette::Secondary, Sprites::Friends);

    // The won and lost captions overlap at the same position, again relying on one outcome. A draw
    // has no caption: both stay hidden and the message below carries the text.
    c._won_text =
        &ui::Label(card, "_won_text", "YOU WON!", {0, 365}, {800, 100}, 76, ui::Palette::Positive);
    c._won_text->text.bold = true;
    c._lost_text =
        &ui::Label(card, "_lost_text", "YOU LOST", {0, 365}, {800, 100}, 76, ui::Palette::Negative);
    c._lost_text->text.bold = true;
    c._won_Lose_message =
        &ui::Label(card, "_won_Lose_message", "", {0, 255}, {840, 110}, 44, ui::Palette::Ink);

    qv::Node& one = ChallengeLook::PlayerPicture(card, "player1", {-230, 45}, 240);
    c.player1 = &one;
    // The badge hangs on the picture's parent, not on the picture, so PlayerPicture has to return
    // a node that has a parent. Changing the player's sprite then leaves the badge alone.
    c.badge1 = &Badge(*one.parent(), "badge1");
    qv::Node& two = ChallengeLook::PlayerPicture(card, "player2", {230, 45}, 240);
    c.player2 = &two;
    c.badge2 = &Badge(*two.parent(), "badge2");
    qv::Node& versus = ui::Panel(card, "versus", {0, 45}, {110, 110}, ChallengeLook::kVersus, 55);
    ui::Label(versus, "vsText", "VS", {0, 0}, {100, 80}, 48, ui::Palette::OnDark).text.bold = true;
    c._yourTime_text =
        &ui::Label(card, "_yourTime_text", "", {-230, -160}, {400, 120}, 40, ui::Palette::Ink);
    c._friendsTime_text =
        &ui::Label(card, "_friendsTime_text", "", {230, -160}, {400, 120}, 40, ui::Palette::Ink);

    qv::Node& pot = ui::Panel(card, "pot", {0, -320}, {460, 110}, {255, 244, 214, 255}, 55);
    c._coins_text = &ChallengeLook::CoinRow(pot, "_coins_text", {0, 0}, 80, ui::Palette::Ink);

    qv::Node& button =
        ui::Button(card, "OnButtonClick", "", {0, -500}, {560, 130}, ui::Palette::Positive);
    c.mainButton = &button;
    // The button itself is made with an empty caption; its text is this child label, which Clear
    // and Fill can rewrite.
    c._buttonText =
        &ui::Label(button, "_buttonText", "", {0, 0}, {520, 100}, 56, ui::Palette::OnDark);
    c._buttonText->text.bold = true;
    qv::Node& shut =
        ui::Button(card, "OnButtonClickHome", "", {400, 640}, {100, 100}, ui::Palette::Disabled);
    c.closeButton = &shut;
    shut.visual.cornerRadius = 50;
    ui::Panel(shut, "icon", {0, 0}, {56, 56}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);
    // A new card starts in the same blank state as one being reopened, so no caption or badge
    // shows before the first Fill.
    c.Clear();
    return c;
}

void ChallengeResultCard::Clear() {
    for (qv::Node* label :
         {_won_Lose_message, _coins_text, _yourTime_text, _friendsTime_text, _buttonText})
        ChallengeLook::Write(label, "");
    // Overrides the blank just written, so the main button is readable while the answer is pending
    // and after a failure, when Fill does not run.
    ChallengeLook::Write(_buttonText, "okay");
    for (qv::Node* n : {_won_text, _lost_text, winImage, looseImage, draw, badge1, badge2})
        ChallengeLook::Show(n, false);
    // Puts the neutral picture back, so a reopened card does not show the previous players while
    // the new ones load.
    for (qv::Node* picture : {player1, player2})
        if (picture) picture->visual.sprite = std::string(Sprites::User);
}

// Sets every changing part on each call, hiding as well as showing, so it can follow an earlier
// Fill without a Clear between them.
void ChallengeResultCard::Fill(const ChallengeResultView& view,
                               const std::shared_ptr<bool>& showing) {
    using Outcome = ChallengeResultView::Outcome;
    ChallengeLook::Write(_won_Lose_message, view.message);
    ChallengeLook::Write(_coins_text, view.coins);
    ChallengeLook::Write(_yourTime_text, view.yourTime);
    ChallengeLook::Write(_friendsTime_text, view.friendsTime);
    ChallengeLook::Write(_buttonText, view.button);
    ChallengeLook::Show(_won_text, view.outcome == Outcome::Won);
    ChallengeLook::Show(_lost_text, view.outcome == Outcome::Lost);
    ChallengeLook::Show(winImage, view.outcome == Outcome::Won);
    ChallengeLook::Show(looseImage, view.outcome == Outcome::Lost);
    ChallengeLook::Show(draw, view.outcome == Outcome::Draw);
    ChallengeLook::Show(badge1, view.badge1);
    ChallengeLook::Show(badge2, view.badge2);
    // The pictures can come later than the texts, so the flag goes along to tell whether the
    // screen is still showing.
    ChallengeLook::ShowPlayer(player1, view.player1, showing);
    ChallengeLook::ShowPlayer(player2, view.player2, showing);
}

// Replaces only the message. After Clear, that leaves a card with no outcome, times or coins, but
// with a working "okay" caption.
void ChallengeResultCard::ShowUnavailable() {
    ChallengeLook::Write(_won_Lose_message,
                         "The result could not be loaded.\nYou will find it in your inbox later.");
}

// The callbacks capture this card by raw pointer, so the owner must set the flag to false, or
// release it, before the card goes away. Callers should Clear first, since nothing is blanked
// here.
void ChallengeResultCard::Load(
    int challengeId, const std::shared_ptr<bool>& showing,
    std::function<ChallengeResultView(const com::Quorvelle::RESTApi::UserChallengeResultResponse&)>
        view,
    std::function<void()> loaded) {
    using namespace com::Quorvelle::RESTApi;
    // A weak reference keeps a pending request from prolonging the flag's life. A null flag passed
    // in makes every answer count as too late.
    std::weak_ptr<bool> weak = showing;
    // Shared by both callbacks so that the first answer wins: a success arriving after a reported
    // failure cannot overwrite the message, and a second failure cannot erase a result.
    auto answered = std::make_shared<bool>(false);
    RestApiMethods::getInstance().UserChallengeResult(
        challengeId,
        [this, weak, answered](BadRequestType kind) {
            // Logged before the check below, so a failure is recorded even when the screen has
            // closed. Nothing here touches the card.
            qv::Log("EEROR " + std::to_string(kind.value()));
            const auto live = weak.lock();
            // The tests run from left to right: the flag must still exist before it is read, and
            // must be true before any member of the card is used.
            if (!live || !*live || *answered) return;
            *answered = true;
            HideLoadingPanel();
            ShowUnavailable();
        },
        [this, weak, answered, view, loaded](const UserChallengeResultResponse& record) {
            const auto live = weak.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            Fill(view(record), live);
            HideLoadingPanel();
            // Runs on success only, after the card is filled; it may be empty.
            if (loaded) loaded();
        });
}
