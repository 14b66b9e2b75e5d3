// The friend list.
#include "accounts/FriendListPanel.h"

#include "accounts/AccountsLook.h"
#include "accounts/FbScript.h"
#include "accounts/FriendListItemHandler.h"
#include "backend/RestApiMethods.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

// Loads the friend list through two lookups: FbScript supplies the network ids, the backend
// answers with game users, and each user becomes a cloned row. OnScreenEnabled clears the old rows
// and starts the load after kListDelay; OnScreenDisabled cancels whatever is pending. showing_
// changes on showing, hiding and retrying, and the callbacks compare their copy with it, so an
// answer to an earlier load adds no rows. _shownonce keeps one load from showing a second backend
// outcome. BuildFriendListPanel creates the nodes that these methods fill.
qv::Event<>& FriendListPanel::challengeCheck() {
    static qv::Event<> event;
    return event;
}

void FriendListPanel::OnDestroy() {
    *alive_ = false;
}

// loading_ records whether this panel asked for the overlay, so a hide without an earlier show
// leaves an overlay opened elsewhere alone. A show is passed on even when the flag is already set,
// which InstantiateFriendList relies on.
void FriendListPanel::SetLoading(bool loading) {
    if (loading)
        ShowLoadingPanel();
    else if (loading_)
        HideLoadingPanel();
    loading_ = loading;
}

void FriendListPanel::OnScreenEnabled() {
    ++showing_;
    shown_ = true;
    AccountsLook::Paint(node());
    backKey_.Add();
    SetLoading(true);
    DestroyRows();
    _shownonce = false;
    if (emptyState) emptyState->SetActive(false);
    // Cancelled before the new Invoke, so that a quick second showing leaves neither two pending
    // loads nor a hide meant for the earlier one.
    CancelInvoke("InstantiateFriendList");
    CancelInvoke("DisableLoading");
    Invoke("InstantiateFriendList", kListDelay, [this] { InstantiateFriendList(); });
}

void FriendListPanel::OnScreenDisabled() {
    ++showing_;
    CancelInvoke("InstantiateFriendList");
    CancelInvoke("DisableLoading");
    // The delayed hide has just been cancelled, so the overlay has to be closed here.
    SetLoading(false);
    // (The scene's start hides every screen; only a list that was shown tells the inbox.)
    if (shown_ && challengeCheck().HasListeners()) challengeCheck().Raise();
    // Cleared after the test above, so that disabling the panel twice raises challengeCheck only
    // once.
    shown_ = false;
    DestroyRows();
    backKey_.Remove();
}

void FriendListPanel::DestroyRows() {
    // The list holds plain pointers to rows that the node tree owns, so it is emptied as soon as
    // they are destroyed.
    for (qv::Node* row : FriendGOList)
        row->Destroy();
    FriendGOList.clear();
    if (ParentPanel) {
        // Back to the top, so that the next list starts at its first row.
        ParentPanel->scroll.offset = 0;
        ParentPanel->scroll.contentHeight = 0;
    }
}

void FriendListPanel::InstantiateFriendList() {
    const std::uint64_t showing = showing_;
    SetLoading(true);
    const float top = ParentPanel ? ParentPanel->size.y / 2 : 0;
    // Starts half a row above the list's top edge, because AddRow moves by offsetVector before it
    // places a row. If kRowHeight were 200, a list 1440 high would have its top at 720 and start
    // at 820; the first row's centre then lands at 620 and its upper edge exactly at 720.
    lastPosition = {0, top + kRowHeight / 2};
    offsetVector = {0, -kRowHeight};
    if (emptyState) emptyState->SetActive(false);
    FbScript* fb = FbScript::fbController();
    if (!fb) {
        qv::Log("friends: no social controller");
        SetLoading(false);
        ShowMessage(kFailedText, true);
        return;
    }
    auto alive = alive_;
    fb->FbFriendList([this, alive, showing](bool ok) {
        if (!*alive || showing != showing_) return;
        if (!ok) {  // the social controller has told the player and hidden the overlay
            // Only the flag is cleared, because FriendsFailed calls HideLoadingPanel itself.
            loading_ = false;
            ShowMessage(kFailedText, true);
            return;
        }
        std::vector<std::string> ids;
        if (const FbScript* social = FbScript::fbController())
            for (const FBFriend& f : social->fbFriendsData.FriendData)
                ids.push_back(f.FBFriendId);
        if (ids.empty()) {
            // Nobody to look up: no request (the backend would refuse an empty list).
            SetLoading(false);
            _shownonce = true;
            ShowMessage(kNoFriendsText, false);
            return;
        }
        // Asked for again because FbScript hides the loading panel once the permission check
        // succeeds, while the backend lookup is still to come.
        SetLoading(true);
        RestApiMethods::getInstance().GetUserFriendList(
            ids,
            [this, alive, showing](BadRequestType kind) {
                qv::Log("ERROR : " + std::to_string(kind.value()));
                // The error is logged even for a load that is over, but only the current one may
                // change the screen.
                if (!*alive || showing != showing_ || _shownonce) return;
                _shownonce = true;
                SetLoading(false);
                ShowMessage(kFailedText, true);
            },
            [this, alive, showing](const UserGetFriendListResponse& answer) {
                if (!*alive || showing != showing_) return;
                ShowFriends(answer);
            });
    });
}

void FriendListPanel::ShowFriends(const UserGetFriendListResponse& answer) {
    if (_shownonce) return;
    for (const FbFriend& f : answer.fb_friends)
        AddRow(f);
    // Ids were sent, yet the answer can still hold no users, which is treated as an empty list and
    // not as a failure.
    if (FriendGOList.empty()) ShowMessage(kNoFriendsText, false);
    // The rows' total height: ten rows of 200 would give 2000.
    if (ParentPanel)
        ParentPanel->scroll.contentHeight = static_cast<float>(FriendGOList.size()) * kRowHeight;
    // The overlay stays a little longer over the finished rows; hiding the panel or retrying
    // cancels this call.
    Invoke("DisableLoading", kLoadingHideDelay, [this] { DisableLoading(); });
    _shownonce = true;
}

void FriendListPanel::AddRow(const FbFriend& f) {
    if (!rowTemplate || !ParentPanel) return;
    std::unique_ptr<qv::Node> clone = rowTemplate->Clone();
    clone->SetName("FriendListItemHandler:" + std::to_string(f.user_id));
    // Each row goes one kRowHeight below the previous one, so rows keep the order of the backend's
    // answer.
    lastPosition = lastPosition + offsetVector;
    clone->localPosition = lastPosition;
    clone->scale = {1, 1};
    clone->SetActive(true);
    // The list takes ownership of the clone; from here on the row is used through the reference.
    qv::Node& row = ParentPanel->AddChild(std::move(clone));
    auto& item = row.AddComponent<FriendListItemHandler>();
    // These names have to match the ones BuildRowTemplate gives its nodes; the null tests below
    // and in the handler cover a node that is absent.
    item.challengeBtn = row.Find("OnChallengeBtnClick");
    item.friendProfileBtn = row.Find("OnFriendProfileClick");
    item._name = row.Find("_name");
    item._profilePic = row.Find("_profilePic");
    item._userLevel = row.Find("_userLevel");
    item.facebookID = std::to_string(f.facebook_id);
    item.openWagerPanel = openWagerPanel;
    // The handler sits on the same row as the two buttons, so the captured pointer lasts as long
    // as they do.
    FriendListItemHandler* handler = &item;
    if (item.challengeBtn)
        item.challengeBtn->control.onClick = [handler] { handler->OnChallengeBtnClick(); };
    if (item.friendProfileBtn)
        item.friendProfileBtn->control.onClick = [handler] { handler->OnFriendProfileClick(); };
    // Called after the nodes are assigned, because it writes the name, level and picture into
    // them.
    item.FriendList(f.user_id, f.user_name, f.profile_picture, f.current_level);
    FriendGOList.push_back(&row);
}

void FriendListPanel::ShowMessage(const char* text, bool canRetry) {
    if (emptyText) emptyText->text.value = text;
    // Retrying is offered after failures only; having no friends is a valid result.
    if (retryButton) retryButton->SetActive(canRetry);
    if (emptyState) emptyState->SetActive(true);
}

void FriendListPanel::DisableLoading() {
    SetLoading(false);
}

void FriendListPanel::OnBackBtnCLick() {
    PlayTapSound();
    // The button and the back key leave by the same path; only the button adds the tap sound.
    OnBackKey();
}

void FriendListPanel::OnBackKey() {
    Deactivate();
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("HomePanel");
}

void FriendListPanel::OnInviteClick() {
    PlayTapSound();
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen("NativeShareHandler");
}

void FriendListPanel::OnRetryClick() {
    PlayTapSound();
    // A hide still pending from the last load would close the overlay of the new one.
    CancelInvoke("DisableLoading");
    _shownonce = false;
    // Raised before InstantiateFriendList takes its copy, so that late answers to the previous
    // load are ignored while the new load's answers count. The retry starts at once, without
    // kListDelay.
    ++showing_;
    DestroyRows();
    InstantiateFriendList();
}

// ------------------------------------------------------------------------------ layout

namespace {

// The row every friend gets: picture, name and level, then the profile and challenge buttons.
qv::Node& BuildRowTemplate(qv::Node& parent) {
    qv::Node& row = ui::Panel(parent, "rowTemplate", {0, 0}, {1000, 210}, ui::Palette::Card, 36);
    row.visual.outlineColor = ui::Palette::CardLine;
    row.visual.outlineWidth = 4;
    qv::Node& frame =
        ui::Panel(row, "pictureFrame", {-405, 0}, {160, 160}, ui::Palette::Secondary, 30);
    ui::Panel(frame, "_profilePic", {0, 0}, {150, 150}, qv::Color::White(), 26).visual.sprite =
        std::string(Sprites::User);
    // Centred at -85 and 450 wide, the text spans -310 to 140, which fits between the picture
    // frame's right edge at -325 and the buttons' left edge at 170.
    ui::Label(row, "_name", "", {-85, 35}, {450, 80}, 50, ui::Palette::Ink, qv::TextAlign::Left)
        .text.bold = true;
    ui::Label(row, "_userLevel", "", {-85, -45}, {450, 60}, 38, ui::Palette::InkSoft,
              qv::TextAlign::Left);
    // The two buttons are 80 high and centred at 45 and -45, which leaves a gap of 10 between
    // them.
    qv::Node& profile = ui::Button(row, "OnFriendProfileClick", "PROFILE", {320, 45}, {300, 80},
                                   ui::Palette::Secondary);
    profile.text.fontSize = 36;
    qv::Node& challenge = ui::Button(row, "OnChallengeBtnClick", "CHALLENGE", {320, -45}, {300, 80},
                                     ui::Palette::Negative);
    challenge.text.fontSize = 36;
    // The template itself stays hidden; AddRow activates its clones.
    row.SetActive(false);
    return row;
}

}  // namespace

FriendListPanel& BuildFriendListPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = AccountsLook::ScreenRoot(parent, "FriendListPanel");
    auto& panel = root.AddComponent<FriendListPanel>();
    FriendListPanel* p = &panel;
    root.SetActive(false);

    AccountsLook::BackButton(root, "OnBackBtnCLick", [p] { p->OnBackBtnCLick(); });
    AccountsLook::Title(root, "title", "FRIENDS");
    ui::Label(root, "subtitle", "Your friends who play Quorvelle", {0, 740}, {900, 70}, 40,
              ui::Palette::Primary);

    qv::Node& list = root.Add("ParentPanel", qv::NodeKind::ScrollList);
    list.localPosition = {0, -30};
    list.size = {1040, 1440};
    panel.ParentPanel = &list;
    // Placed under the root and not in the scroll list, so that the list holds only friends' rows.
    panel.rowTemplate = &BuildRowTemplate(root);

    qv::Node& empty = ui::Panel(root, "emptyState", {0, 300}, {920, 420}, ui::Palette::Card, 40);
    ui::Panel(empty, "friendsIcon", {0, 110}, {130, 130}, ui::Palette::Secondary).visual.sprite =
        std::string(Sprites::Friends);
    panel.emptyText =
        &ui::Label(empty, "emptyText", "", {0, -50}, {840, 140}, 40, ui::Palette::InkSoft);
    panel.retryButton = &ui::Button(empty, "OnRetryClick", "TRY AGAIN", {0, -160}, {360, 100},
                                    ui::Palette::Primary, [p] { p->OnRetryClick(); });
    empty.SetActive(false);
    panel.emptyState = &empty;

    // The button's own text is empty because the icon and the caption are separate children set
    // side by side.
    qv::Node& invite = ui::Button(root, "OnInviteClick", "", {0, -840}, {680, 130},
                                  ui::Palette::Positive, [p] { p->OnInviteClick(); });
    ui::Panel(invite, "icon", {-250, 0}, {76, 76}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Share);
    ui::Label(invite, "caption", "INVITE FRIENDS", {50, 0}, {480, 90}, 52, ui::Palette::OnDark)
        .text.bold = true;

    // The back-key manager is used without a null test, so the scene must have set common.back
    // before it builds this panel.
    common.back->SetPanel(BackButtonManager::ScreenType::friends, &root);
    common.back->SetAction(BackButtonManager::ScreenType::friends, [p] { p->OnBackKey(); });
    AddScreen(common, panel);
    return panel;
}
