// The challenge screens' message popup.
#include "challenges/ChallengeNotice.h"

#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Shows a heading and a text in a modal popup that any caller reaches through the static Tell.
// Tell fills the labels before it activates the screen and then raises it above its siblings.
// Enabling saves GameManager's openedPanels and sets it, and disabling puts the saved value back,
// so a notice closed over another modal panel leaves that panel's flag as it was.
void ChallengeNotice::Tell(const std::string& heading, const std::string& text) {
    ScreenManager* screens = ScreenManager::Instance();
    auto* notice = screens ? screens->GetScreen<ChallengeNotice>() : nullptr;
    if (!notice) {
        qv::Log("challenge: " + heading + ": " + text);
        return;
    }
    if (notice->title) notice->title->text.value = heading;
    if (notice->message) notice->message->text.value = text;
    screens->ActivateScreen(*notice);
    notice->node().SetAsLastSibling();
}

void ChallengeNotice::OnScreenEnabled() {
    // If the notice is enabled again while already up, saving a second time would store its own
    // true in openedBefore_, and openedPanels would stay set after closing.
    if (shown_) return;
    shown_ = true;
    GameManager& gm = GameManager::Main();
    openedBefore_ = gm.openedPanels;
    gm.openedPanels = true;
    backKey_.Add();
}

void ChallengeNotice::OnScreenDisabled() {
    if (!shown_) return;
    shown_ = false;
    GameManager::Main().openedPanels = openedBefore_;
    backKey_.Remove();
}

void ChallengeNotice::OnCloseClick() {
    PlayTapSound();
    Close();
}

void ChallengeNotice::Close() {
    Deactivate();
}

ChallengeNotice& BuildChallengeNotice(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "ChallengeNotice", {860, 620});
    qv::Node& card = ui::CardOf(popup);
    auto& notice = popup.AddComponent<ChallengeNotice>();
    ui::Panel(card, "icon", {0, 190}, {120, 120}, ui::Palette::Negative).visual.sprite =
        std::string(Sprites::Trophy);
    notice.title = &ui::Label(card, "title", "", {0, 70}, {780, 90}, 54, ui::Palette::Ink);
    notice.title->text.bold = true;
    notice.message =
        &ui::Label(card, "message", "", {0, -60}, {760, 150}, 40, ui::Palette::InkSoft);
    ui::Button(card, "OnCloseClick", "OK", {0, -215}, {360, 120}, ui::Palette::Primary,
               [&notice] { notice.OnCloseClick(); });
    AddScreen(common, notice);
    return notice;
}
