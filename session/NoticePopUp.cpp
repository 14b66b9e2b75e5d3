// The notice popup.
#include "session/NoticePopUp.h"

#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/CommonScreens.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

namespace {

void SetText(qv::Node* node, std::string text) {
    if (node) node->text.value = std::move(text);
}

// The static empty string gives the function something lasting to return by reference when there
// is no node. Otherwise the reference is to the node's own text, so it shows whatever a later
// Notify writes there.
const std::string& TextOf(const qv::Node* node) {
    static const std::string none;
    return node ? node->text.value : none;
}

}  // namespace

bool NoticePopUp::Notify(std::string title, std::string message, std::function<void()> then) {
    ScreenManager* screens = ScreenManager::Instance();
    NoticePopUp* notice = screens ? screens->GetScreen<NoticePopUp>() : nullptr;
    if (!notice) return false;
    SetText(notice->titleText, std::move(title));
    SetText(notice->messageText, std::move(message));
    if (then) {
        // Callbacks nest as notices replace each other: with A pending, B makes (A, B) and C then
        // makes ((A, B), C), which runs A, B, C. The captures are moved out before the assignment,
        // so then_ can be both source and target.
        if (notice->then_)
            notice->then_ = [first = std::move(notice->then_), second = std::move(then)] {
                first();
                second();
            };
        else
            notice->then_ = std::move(then);
    }
    // A busy overlay would hide the notice's question behind its own.
    HideLoadingPanel();
    if (!notice->IsScreenEnabled()) screens->ActivateScreen(*notice);
    return true;
}

void NoticePopUp::OnScreenEnabled() {
    // The old flag is saved only on the first enabling. Saving it again while showing_ is set
    // would record the true written below, and the panel flag would then stay set after the close.
    backKey_.Add();
    // A panel the notice came over (a level's end card, say) stays modal after it.
    if (!showing_) openedBefore_ = GameManager::Main().openedPanels;
    showing_ = true;
    GameManager::Main().openedPanels = true;
}

void NoticePopUp::OnScreenDisabled() {
    backKey_.Remove();
    if (!showing_) return;  // the scene hiding every screen as it starts
    showing_ = false;
    GameManager::Main().openedPanels = openedBefore_;
}

void NoticePopUp::OnClickOkay() {
    PlayTapSound();
    Close();
}

void NoticePopUp::Close() {
    // A second close, such as the back key after OK, stops here, so the callback runs once per
    // showing.
    if (!IsScreenEnabled()) return;
    Deactivate();
    // The callback is taken out and then_ emptied before it runs. It may call Notify itself, and
    // the callback stored by that call must not be wiped or chained to the one now running.
    if (auto then = std::move(then_)) {
        then_ = nullptr;
        then();
    }
}

const std::string& NoticePopUp::title() const {
    return TextOf(titleText);
}

const std::string& NoticePopUp::message() const {
    return TextOf(messageText);
}

NoticePopUp& BuildNoticePopUp(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "NoticePopUp", {880, 620}, " ");
    qv::Node& card = ui::CardOf(popup);
    auto& notice = popup.AddComponent<NoticePopUp>();
    notice.titleText = card.Find("title");
    // The label is looked up under the name "title" before it gets its new one, so these two steps
    // cannot be swapped.
    notice.titleText->SetName("titleText");
    notice.messageText =
        &ui::Label(card, "messageText", "", {0, 30}, {780, 240}, 40, ui::Palette::InkSoft);
    ui::Button(card, "OnClickOkay", "OK", {0, -200}, {360, 120}, ui::Palette::Primary,
               [&notice] { notice.OnClickOkay(); });
    AddScreen(common, notice);
    common.back->SetAction(BackButtonManager::ScreenType::confirmationPop,
                           [&notice] { notice.Close(); });
    return notice;
}
