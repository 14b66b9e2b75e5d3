// The open invitations on the friends panel.
#include "challenges/CheckRequests.h"

#include <algorithm>

#include "accounts/FbScript.h"
#include "backend/RestApiMethods.h"
#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeResponse.h"
#include "challenges/StackNotification.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
namespace CL = ChallengeLook;

namespace {
// Keeps the rows of open invitations on the friends panel and asks the backend again on a timer. A
// fetch has two stages: notification.get names the invitations, then a challenge.result query for
// each decides whether it stays. AddItem shows new ones as answers come in, and Sweep removes the
// rest once the round's pending count reaches 0. The callbacks test alive_ and fetch_ before they
// touch the panel, so an answer that comes after a newer fetch, a hide or a destroy changes
// nothing. Changes to _notificationGOList are followed by Layout, which sizes the section and
// moves the friend list.
CheckRequests* instance = nullptr;
}  // namespace

CheckRequests* CheckRequests::Instance() {
    return instance;
}

void CheckRequests::OnEnable() {
    instance = this;
    ChallengeLook::Show(blocker, true);
    // Unlike Sweep this spares nothing: rows left from the last showing go, even one whose answer
    // is still awaited.
    DestroyItems();
    grantedListener_ = FbScript::friendListGranted().Subscribe([this] { OnFriendListGranted(); });
    if (const FbScript* fb = FbScript::fbController(); fb && fb->isUserFriendPermissionExist)
        InvokeRepeating("GetNotification", kRefreshSeconds, kRefreshSeconds,
                        [this] { GetNotification(); });
}

void CheckRequests::OnDisable() {
    FbScript::friendListGranted().Unsubscribe(grantedListener_);
    CancelInvoke("GetNotification");
    // Moving the number on makes the callbacks of a fetch still in flight fail their fetch test,
    // so a hidden panel gets no new items.
    ++fetch_;
}

// The callbacks hold their own copy of the alive_ pointer, so they can read it after the component
// is gone. They test it before fetch_, which is a member and may no longer exist by then.
void CheckRequests::OnDestroy() {
    *alive_ = false;
    // Another panel may have been enabled since and have taken the pointer over; that one must not
    // be cleared.
    if (instance == this) instance = nullptr;
}

void CheckRequests::OnFriendListGranted() {
    GetNotification();
    // OnEnable may have started the timer already under this name; a second one would double the
    // fetches.
    if (!IsInvoking("GetNotification"))
        InvokeRepeating("GetNotification", kRefreshSeconds, kRefreshSeconds,
                        [this] { GetNotification(); });
}

StackNotification* CheckRequests::Item(int challengeId) const {
    for (qv::Node* n : _notificationGOList)
        if (auto* item = n->GetComponent<StackNotification>())
            if (item->challenge_id1 == challengeId) return item;
    return nullptr;
}

void CheckRequests::DestroyItems() {
    for (qv::Node* n : _notificationGOList) {
        n->SetActive(false);
        n->Destroy();
    }
    _notificationGOList.clear();
    Layout();
}

void CheckRequests::Forget(qv::Node* item) {
    std::erase(_notificationGOList, item);
    Layout();
}

void CheckRequests::GetNotification() {
    // A call made while an earlier fetch is running replaces it: the earlier round adds nothing
    // more and never sweeps.
    const std::uint64_t fetch = ++fetch_;
    auto alive = alive_;
    // Shared by the two callbacks below: the first one to act sets it, and a second call for the
    // same fetch does nothing.
    auto answered = std::make_shared<bool>(false);
    RestApiMethods::getInstance().GetNotification(
        0,
        [this, alive, fetch, answered](BadRequestType kind) {
            qv::Log("notification.get failed: " + std::to_string(kind.value()));
            if (!*alive || fetch != fetch_ || *answered) return;
            *answered = true;
            ChallengeLook::Show(blocker, false);
        },
        [this, alive, fetch, answered](const UserGetNotificationResponse& answer) {
            if (!*alive || fetch != fetch_ || *answered) return;
            *answered = true;
            // Items stay on the screen while the fetch runs; those not found open again go at its
            // end (an item being accepted stays whatever the answer).
            auto round = std::make_shared<Round>();
            // The invitations are counted before the first query goes out. Counting while sending
            // would let an answer that comes at once bring pending to 0 and sweep while others are
            // still unasked.
            for (const Content& record : answer.content)
                if (record.notification_type == CL::kInvitation) ++round->pending;
            if (round->pending == 0) {
                ChallengeLook::Show(blocker, false);
                // With no invitations kept is empty, so Sweep removes all rows but those with an
                // accept in flight.
                Sweep(*round);
                return;
            }
            for (const Content& record : answer.content) {
                if (record.notification_type != CL::kInvitation) continue;
                const int id = record.data.challenge_id;
                RestApiMethods::getInstance().UserChallengeResult(
                    id,
                    [this, alive, fetch, round, id](BadRequestType kind) {
                        qv::Log("challenge.result failed: " + std::to_string(kind.value()));
                        if (!*alive || fetch != fetch_) return;
                        ChallengeLook::Show(blocker, false);
                        round->kept.push_back(id);  // not known to be closed: it stays
                        if (--round->pending == 0) Sweep(*round);
                    },
                    [this, alive, fetch, round, record](const UserChallengeResultResponse& result) {
                        if (!*alive || fetch != fetch_) return;
                        ChallengeLook::Show(blocker, false);
                        // Another status adds nothing and leaves the id out of kept, so Sweep
                        // takes the row down if there is one. The id is kept even where AddItem
                        // finds the row already there.
                        if (result.status == 6) {
                            AddItem(record);
                            round->kept.push_back(record.data.challenge_id);
                        }
                        if (--round->pending == 0) Sweep(*round);
                    });
            }
        });
}

// Runs when the last answer of a round is in. With items 7, 8 and 9 on screen and kept holding 7
// and 9, item 8 goes unless it is responding, and the others keep their order.
void CheckRequests::Sweep(const Round& round) {
    std::vector<qv::Node*> kept;
    for (qv::Node* n : _notificationGOList) {
        const auto* item = n->GetComponent<StackNotification>();
        const bool open = item && std::find(round.kept.begin(), round.kept.end(),
                                            item->challenge_id1) != round.kept.end();
        if (open || (item && item->responding())) {
            kept.push_back(n);
            continue;
        }
        n->SetActive(false);
        n->Destroy();
    }
    _notificationGOList = std::move(kept);
    Layout();
}

void CheckRequests::AddItem(const Content& record) {
    const Data& data = record.data;
    // A refresh brings up challenges that are already on screen; the Item test leaves such a row
    // untouched instead of adding a second one.
    if (!itemTemplate || !ParentPanel || Item(data.challenge_id)) return;
    std::unique_ptr<qv::Node> clone = itemTemplate->Clone();
    clone->SetName("StackNotification:" + std::to_string(data.challenge_id));
    clone->scale = {1, 1};
    clone->SetActive(true);
    qv::Node& node = ParentPanel->AddChild(std::move(clone));
    auto& item = node.AddComponent<StackNotification>();
    item.msg = node.Find("msg");
    item.coins = node.Find("coins");
    item.right = node.Find("right");
    item.wrong = node.Find("wrong");
    item.challenge_id1 = data.challenge_id;
    item.user_id = data.user_id;
    item.coin = data.coin;
    item.challenge_time = data.challenge_time;
    item.name = data.user_name;
    item.puzzle_id = data.puzzle_id;
    item.topic_id = data.topic_id;
    item.difficulty_level = data.difficulty_level;
    if (item.msg) item.msg->text.value = data.user_name + " invited you to the challenge";
    if (item.coins) item.coins->text.value = "wager :" + std::to_string(data.coin);
    if (qv::Node* topic = node.Find("topic"))
        topic->text.value =
            CL::TopicLabel(data.topic_id) + "   Time to beat " + CL::TimeText(data.challenge_time);
    StackNotification* held = &item;
    qv::Node* itemNode = &node;
    const int wager = data.coin;
    item.errorPanel = [this, wager] { ErrorPanel(wager); };
    // Lets the item take itself off the list, which would otherwise keep its pointer. Forget
    // doesn't destroy the node.
    item.removed = [this, itemNode] { Forget(itemNode); };
    if (item.right) item.right->control.onClick = [held] { held->OnRightClick(); };
    if (item.wrong) item.wrong->control.onClick = [held] { held->OnReject(); };
    CL::ShowPlayer(node.Find("picture"), data.user_id, alive_);
    // One more than the record's topic_id: topic_id 3 gives topicId 4.
    topicId = data.topic_id + 1;
    cID = data.challenge_id;
    _notificationGOList.push_back(&node);
    Layout();
}

void CheckRequests::ErrorPanel(int wager) {
    ChallengeLook::Show(blocker, false);
    ChallengeResponse::TellShortOfCoins(wager);
}

// Works from the current number of items and from taken_, the height it last took, so repeated
// calls with the same count don't shrink the friend list again. One item gives a section 250 high
// (70 + 180); three give 430, as the list stops growing at two.
void CheckRequests::Layout() {
    const int count = static_cast<int>(_notificationGOList.size());
    ChallengeLook::Show(section, count > 0);
    // The section holds up to two items; more scroll.
    const float listHeight = kItemHeight * static_cast<float>(std::clamp(count, 1, kItemsInView));
    if (section) {
        // The top edge is worked out before the height changes and put back after, so the section
        // grows downwards.
        const float top = section->localPosition.y + section->size.y / 2;
        section->size.y = kHeadingHeight + listHeight;
        section->localPosition.y = top - section->size.y / 2;
        if (qv::Node* heading = section->Find("heading"))
            heading->localPosition.y = section->size.y / 2 - kHeadingHeight / 2;
        for (qv::Node* n : {ParentPanel, blocker})
            if (n) {
                n->size.y = listHeight;
                // Puts the list right under the heading: with one item the section reaches from
                // 125 to -125, the heading fills 125 to 55 and the list 55 to -125.
                n->localPosition.y = -kHeadingHeight / 2;
            }
    }
    // Items from the top of the list down.
    if (ParentPanel) {
        // With three items the list is 360 high, so top is 180 and the rows sit at 90, -90 and
        // -270; the third is reached by scrolling through the 540 of content.
        const float top = ParentPanel->size.y / 2;
        for (int i = 0; i < count; ++i)
            _notificationGOList[static_cast<size_t>(i)]->localPosition = {
                0, top - kItemHeight / 2 - static_cast<float>(i) * kItemHeight};
        ParentPanel->scroll.contentHeight = static_cast<float>(count) * kItemHeight;
        // Once all rows fit, an old scroll offset would leave them shifted with nothing left to
        // scroll.
        if (count <= kItemsInView) ParentPanel->scroll.offset = 0;
    }
    if (!friendsList || !section) return;
    // The friend rows give the invitations the room of the section at their top: the list's top
    // edge moves down (its bottom stays), and the rows already in it move with that edge.
    const float taken = count > 0 ? section->size.y + 20 : 0;
    // Going from one item to two raises taken from 270 to 450, so delta is 180: the list loses 180
    // of height and its centre drops 90, which leaves the bottom edge in place. Rows are placed
    // from the centre, so they drop 90 within the list to stay at the same distance from its top
    // edge.
    const float delta = taken - taken_;
    if (delta == 0) return;
    taken_ = taken;
    friendsList->size.y -= delta;
    friendsList->localPosition.y -= delta / 2;
    for (const auto& row : friendsList->children())
        row->localPosition.y -= delta / 2;
}

// ------------------------------------------------------------------------------ layout

namespace {
// One invitation: the challenger's picture, who invites and for what, accept and decline.
qv::Node& BuildItemTemplate(qv::Node& parent) {
    qv::Node& item =
        ui::Panel(parent, "itemTemplate", {0, 0}, {1000, 168}, {255, 248, 230, 255}, 30);
    item.visual.outlineColor = CL::kGold;
    item.visual.outlineWidth = 5;
    CL::PlayerPicture(item, "picture", {-415, 0}, 130);
    ui::Label(item, "msg", "", {-30, 40}, {620, 64}, 40, ui::Palette::Ink, qv::TextAlign::Left)
        .text.bold = true;
    ui::Label(item, "coins", "", {-30, -14}, {620, 50}, 36, ui::Palette::PrimaryDark,
              qv::TextAlign::Left)
        .text.bold = true;
    ui::Label(item, "topic", "", {-30, -58}, {620, 44}, 30, ui::Palette::InkSoft,
              qv::TextAlign::Left);
    qv::Node& right =
        ui::Button(item, "right", "ACCEPT", {395, 38}, {190, 70}, ui::Palette::Positive);
    right.text.fontSize = 32;
    qv::Node& wrong =
        ui::Button(item, "wrong", "DECLINE", {395, -42}, {190, 70}, ui::Palette::Negative);
    wrong.text.fontSize = 32;
    // The template stays inactive; AddItem switches its clone on.
    item.SetActive(false);
    return item;
}
}  // namespace

CheckRequests& BuildCheckRequests(qv::Node& friendsPanel, qv::Node* friendsList) {
    auto& requests = friendsPanel.AddComponent<CheckRequests>();
    constexpr float kHeight = CheckRequests::kHeadingHeight + CheckRequests::kItemHeight;
    const float top = friendsList ? friendsList->localPosition.y + friendsList->size.y / 2 : 690;
    qv::Node& section = friendsPanel.Add("requestsSection");
    section.size = {1040, kHeight};
    section.localPosition = {0, top - kHeight / 2};
    ui::Label(section, "heading", "Challenges for you", {-260, 0}, {500, 60}, 44, CL::kGold,
              qv::TextAlign::Left)
        .text.bold = true;
    qv::Node& list = section.Add("requestsList", qv::NodeKind::ScrollList);
    list.size = {1040, CheckRequests::kItemHeight};
    qv::Node& blocker = ui::Panel(section, "blocker", {0, 0}, {1040, CheckRequests::kItemHeight},
                                  ui::Palette::Dim, 30);
    blocker.blocksPointer = true;
    ui::Label(blocker, "message", "Checking your challenges...", {0, 0}, {800, 70}, 40,
              ui::Palette::OnDark);
    qv::Node& templates = friendsPanel.Add("requestTemplates");
    templates.SetActive(false);
    requests.itemTemplate = &BuildItemTemplate(templates);
    requests.ParentPanel = &list;
    requests.section = &section;
    requests.blocker = &blocker;
    requests.friendsList = friendsList;
    section.SetActive(false);
    // Brings the section to its empty state: hidden, one row high, with nothing taken from the
    // friend list.
    requests.Layout();
    return requests;
}
