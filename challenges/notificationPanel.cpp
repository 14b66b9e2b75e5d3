// The challenge inbox.
#include "challenges/notificationPanel.h"

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeResponse.h"
#include "challenges/NotificationItemHandler.h"
#include "challenges/ReceiveResults.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
namespace CL = ChallengeLook;

// Shows the newest challenge notification: each showing clears the card, and Fetch asks the
// backend and passes the matching record to ShowRecord, which fills the card or hands over to the
// results screen. An invitation also gets an item from AddItem, and accept_ and reject_ pass the
// button taps on to it. showing_ marks the current showing, so an answer that comes after the
// panel is hidden or destroyed is dropped. openedBefore_ keeps the openedPanels value found on
// opening, which is put back on closing.
void notificationPanel::OnScreenEnabled() {
    CL::Renew(showing_);
    // Saved once per showing; a second enable without a disable would otherwise record the panel's
    // own true and leave openedPanels set after closing.
    if (!shown_) {
        GameManager& gm = GameManager::Main();
        openedBefore_ = gm.openedPanels;
        gm.openedPanels = true;
    }
    shown_ = true;
    backKey_.Add();
    DestroyItems();
    // Both callbacks may hold a pointer to an item that DestroyItems has just destroyed, so they
    // go with it.
    accept_ = reject_ = nullptr;
    ChallengeLook::Show(subPanel, false);
    ChallengeLook::Write(emptyText, kLoadingText);
    ChallengeLook::Show(emptyState, true);
    Fetch();
}

// The marker is cleared first so that a late answer cannot fill a hidden panel. The screen can
// also be disabled without having been shown; shown_ then keeps openedPanels untouched.
void notificationPanel::OnScreenDisabled() {
    if (showing_) *showing_ = false;
    backKey_.Remove();
    DestroyItems();
    if (!shown_) return;
    shown_ = false;
    GameManager::Main().openedPanels = openedBefore_;
}

void notificationPanel::OnDestroy() {
    // The request's callbacks capture the panel itself, so the marker must read false once it is
    // gone.
    if (showing_) *showing_ = false;
}

void notificationPanel::DestroyItems() {
    for (qv::Node* item : _notificationGOList) {
        item->SetActive(false);
        item->Destroy();
    }
    // Left in the list, destroyed nodes would still be handed out by item().
    _notificationGOList.clear();
}

NotificationItemHandler* notificationPanel::item() const {
    return _notificationGOList.empty()
               ? nullptr
               : _notificationGOList.back()->GetComponent<NotificationItemHandler>();
}

void notificationPanel::Fetch() {
    std::weak_ptr<bool> showing = showing_;
    // Shared by both callbacks, so the first one to pass the check settles the request and a
    // second is ignored.
    auto answered = std::make_shared<bool>(false);
    RestApiMethods::getInstance().GetNotification(
        0,
        [this, showing, answered](BadRequestType kind) {
            qv::Log("notification.get failed: " + std::to_string(kind.value()));
            const auto live = showing.lock();
            // Until this check passes no member may be used, because the panel may no longer
            // exist.
            if (!live || !*live || *answered) return;
            *answered = true;
            ChallengeLook::Write(emptyText,
                                 "Your challenges could not be loaded.\nTry again in a moment.");
        },
        [this, showing, answered](const UserGetNotificationResponse& answer) {
            const auto live = showing.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            // Picks the record whose id the answer names as last, wherever it stands in the list;
            // an empty list or no match ends in the empty text.
            for (const Content& c : answer.content)
                if (c.notification_id == answer.last_notification_id) {
                    ShowRecord(c);
                    return;
                }
            ChallengeLook::Write(emptyText, kEmptyText);
        });
}

// Chooses the card's content by notification type. The three kinds handled by name reach the end
// of the method, which swaps the empty state for the card; a result returns early and opens its
// own screen.
void notificationPanel::ShowRecord(const Content& record) {
    const Data& data = record.data;
    const int type = record.notification_type;
    const std::string header = CL::NotificationText(type, data.user_name);
    if (header.empty()) {  // a kind the inbox does not show
        ChallengeLook::Write(emptyText, kEmptyText);
        return;
    }
    CL::ShowPlayer(challenger, data.user_id, showing_);
    // Counts from one, so topic_id 3 is kept as 4; the label and the item get the unshifted value.
    topicId = data.topic_id + 1;
    switch (type) {
        case CL::kInvitation: {
            ChallengeLook::Show(wagerSymbol, true);
            ChallengeLook::Show(declineResult, true);
            // Must come before item() below, which returns the last one added.
            AddItem(record);
            ChallengeLook::Write(wagerCoins, std::to_string(data.coin));
            ChallengeLook::Write(declineResult,
                                 "Time to beat: " + CL::TimeText(data.challenge_time));
            Prefs::Set(PrefKeys::lastChallengeId, data.challenge_id);
            ChallengeLook::Show(topic, true);
            ChallengeLook::Write(topic, CL::TopicLabel(data.topic_id));
            ChallengeLook::Write(headerField, header);
            ChallengeLook::Show(Accept, true);
            ChallengeLook::Show(Reject, true);
            NotificationItemHandler* held = item();
            const int wager = data.coin;
            // The balance is read at the tap, so a change while the card is open counts. held is
            // null when AddItem had no template or parent, and the tap then does nothing more.
            accept_ = [held, wager] {
                if (!held) return;
                if (GameManager::Main().total_coins >= wager)
                    held->OnRespond();
                else
                    ChallengeResponse::TellShortOfCoins(wager);
            };
            reject_ = [held] {
                if (held) held->OnReject();
            };
            break;
        }
        // Unlike the other kinds on the card, an acceptance leaves lastChallengeId as it was.
        // There is nothing to answer, so both buttons are hidden.
        case CL::kAccepted:
            ChallengeLook::Show(wagerSymbol, true);
            ChallengeLook::Show(declineResult, true);
            ChallengeLook::Write(declineResult,
                                 "Time to beat: " + CL::TimeText(data.challenge_time));
            ChallengeLook::Write(headerField, header);
            ChallengeLook::Write(wagerCoins, std::to_string(data.coin));
            ChallengeLook::Show(topic, true);
            ChallengeLook::Write(topic, CL::TopicLabel(data.topic_id));
            ChallengeLook::Show(Accept, false);
            ChallengeLook::Show(Reject, false);
            break;
        case CL::kDeclined:
            Prefs::Set(PrefKeys::lastChallengeId, data.challenge_id);
            ChallengeLook::Write(headerField, header);
            // An earlier invitation may have left these visible, and a refusal has no use for
            // them.
            for (qv::Node* n : {Accept, Reject, wagerSymbol, declineResult, topic})
                ChallengeLook::Show(n, false);
            break;
        default:  // a result
            // Stored before the results screen opens, because that screen reads it when shown.
            Prefs::Set(PrefKeys::lastChallengeId, data.challenge_id);
            ChallengeLook::Show(emptyState, false);
            if (ScreenManager* screens = ScreenManager::Instance(); screens && receiveResult)
                screens->ActivateScreen(*receiveResult);
            return;
    }
    ChallengeLook::Show(emptyState, false);
    ChallengeLook::Show(subPanel, true);
}

void notificationPanel::AddItem(const Content& record) {
    if (!itemTemplate || !ParentPanel) return;
    std::unique_ptr<qv::Node> clone = itemTemplate->Clone();
    clone->SetName("NotificationItemHandler:" + std::to_string(record.data.challenge_id));
    clone->scale = {1, 1};
    clone->localPosition = {0, 0};
    clone->SetActive(true);
    // The parent takes ownership of the clone; the list keeps a plain pointer to it for
    // DestroyItems and item().
    qv::Node& node = ParentPanel->AddChild(std::move(clone));
    auto& held = node.AddComponent<NotificationItemHandler>();
    held.challenge_id = record.data.challenge_id;
    held.user_id = record.data.user_id;
    held.coin = record.data.coin;
    held.challenge_time = record.data.challenge_time;
    held.Message = record.message;
    held.puzzle_id = record.data.puzzle_id;
    held.topic_id = record.data.topic_id;
    held.NOTIFICATIONID = record.notification_id;
    held.difficultyLevel = record.data.difficulty_level;
    held.userName = record.data.user_name;
    held.closeInbox = [this] { Deactivate(); };
    _notificationGOList.push_back(&node);
}

// accept_ is empty until an invitation has been shown, so an early tap stays silent.
void notificationPanel::OnAcceptClick() {
    if (!accept_) return;
    PlayTapSound();
    accept_();
}

void notificationPanel::OnRejectClick() {
    if (!reject_) return;
    PlayTapSound();
    reject_();
}

void notificationPanel::OnBackBtnClick() {
    PlayTapSound();
    Close();
}

// Also the end of OnBackBtnClick, which adds the tap sound that the back key goes without.
void notificationPanel::Close() {
    Deactivate();
}

// ------------------------------------------------------------------------------ layout

notificationPanel& BuildNotificationPanel(qv::Node& parent, CommonScreens& common,
                                          ReceiveResults& results) {
    qv::Node& popup = ui::Popup(parent, "notificationPanel", {940, 1280}, "Challenges");
    qv::Node& card = ui::CardOf(popup);
    auto& inbox = popup.AddComponent<notificationPanel>();
    notificationPanel* p = &inbox;
    inbox.receiveResult = &results;

    qv::Node& back = ui::Button(card, "OnBackBtnClick", "", {-390, 550}, {100, 100},
                                ui::Palette::Secondary, [p] { p->OnBackBtnClick(); });
    back.visual.cornerRadius = 50;
    ui::Panel(back, "icon", {0, 0}, {60, 60}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Back);

    qv::Node& empty = card.Add("emptyState");
    empty.size = {860, 600};
    ui::Panel(empty, "icon", {0, 120}, {160, 160}, ui::Palette::Secondary).visual.sprite =
        std::string(Sprites::Trophy);
    inbox.emptyText =
        &ui::Label(empty, "emptyText", "", {0, -60}, {800, 160}, 44, ui::Palette::InkSoft);
    inbox.emptyState = &empty;

    qv::Node& sub = card.Add("subPanel");
    sub.size = {900, 1100};
    sub.localPosition = {0, -40};
    sub.SetActive(false);
    inbox.subPanel = &sub;
    inbox.challenger = &CL::PlayerPicture(sub, "challenger", {0, 370}, 260);
    inbox.headerField =
        &ui::Label(sub, "headerField", "", {0, 170}, {820, 130}, 48, ui::Palette::Ink);
    inbox.headerField->text.bold = true;
    qv::Node& wager = ui::Panel(sub, "wagerSymbol", {0, 40}, {420, 110}, {255, 244, 214, 255}, 55);
    inbox.wagerSymbol = &wager;
    inbox.wagerCoins = &CL::CoinRow(wager, "wagerCoins", {0, 0}, 80, ui::Palette::Ink);
    inbox.topic = &ui::Label(sub, "topic", "", {0, -70}, {800, 70}, 42, ui::Palette::Secondary);
    inbox.topic->text.bold = true;
    inbox.declineResult =
        &ui::Label(sub, "declineResult", "", {0, -150}, {800, 70}, 40, ui::Palette::InkSoft);
    qv::Node& list = sub.Add("ParentPanel");
    list.localPosition = {0, -240};
    list.size = {820, 80};
    inbox.ParentPanel = &list;
    inbox.Accept = &ui::Button(sub, "Accept", "ACCEPT", {200, -400}, {360, 130},
                               ui::Palette::Positive, [p] { p->OnAcceptClick(); });
    inbox.Reject = &ui::Button(sub, "Reject", "DECLINE", {-200, -400}, {360, 130},
                               ui::Palette::Negative, [p] { p->OnRejectClick(); });

    // The invitation's item holds its record; the card above shows it.
    qv::Node& templates = card.Add("templates");
    // The inactive parent keeps the template off the screen; AddItem works on clones placed under
    // ParentPanel.
    templates.SetActive(false);
    qv::Node& item = templates.Add("itemTemplate");
    item.size = {820, 80};
    inbox.itemTemplate = &item;

    AddScreen(common, inbox);
    return inbox;
}
