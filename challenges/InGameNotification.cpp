// The challenge banner.
#include "challenges/InGameNotification.h"

#include "backend/RestApiMethods.h"
#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeResponse.h"
#include "challenges/ReceiveResults.h"
#include "coins/CurrencyController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tweens.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
namespace CL = ChallengeLook;

namespace {
// Fetches the player's notifications when the banner is shown and drops it in for the newest one,
// if the current screen may show it. The record passes from Fetch to Show to ShowRecord, which
// fills the texts and sets accept_, reject_ and tap_; the click handlers call these and do nothing
// where one is null. On the board no loading panel is put up and invitations are left out.
// showing_ ties answers to one showing, responding_ blocks a second press while an answer is on
// its way, and the Close timer takes down a banner nobody touches.
bool ShownOnBoard(int type) {
    return type == CL::kDeclined || type == CL::kOpponentLost || type == CL::kOpponentWon ||
           type == CL::kEqualTimes;
}
}  // namespace

bool InGameNotification::OnBoard() {
    return qv::Engine::Get().scenes().activeSceneName() == "InGame";
}

bool InGameNotification::InChallengeGame() {
    return OnBoard() && GameManager::Main().isChallengeMode;
}

void InGameNotification::OnScreenEnabled() {
    // A timer left from an earlier showing must not close this one.
    CancelInvoke("Close");
    CL::Renew(showing_);
    shown_ = Content{};
    // Until a record is shown there is nothing to answer or open, so presses do nothing.
    accept_ = reject_ = tap_ = nullptr;
    responding_ = false;
    ChallengeLook::Write(results, "");
    ChallengeLook::Write(headerField, "");
    ChallengeLook::Write(wagerCoins, "");
    if (challenger) challenger->visual.sprite = std::string(Sprites::User);
    ChallengeLook::Show(inGameSubPanel, false);
    ChallengeLook::Show(Accept, false);
    ChallengeLook::Show(Reject, false);
    node().SetAsLastSibling();
    Fetch();
    // The time runs from here, not from the drop-in, so it includes the wait for the answer. It
    // also closes the banner after a failed fetch, whose callback doesn't.
    Invoke("Close", kCloseSeconds, [this] { Deactivate(); });
}

void InGameNotification::OnScreenDisabled() {
    CancelInvoke("Close");
    if (showing_) *showing_ = false;
    // loading_ records that this banner put the loading panel up, so one it didn't put up is left
    // alone. It has to come down here because the callbacks return early once showing_ is false.
    if (loading_) HideLoadingPanel();
    loading_ = false;
    ChallengeLook::Show(inGameSubPanel, false);
    for (qv::Node* item : _notificationGOList)
        item->Destroy();
    _notificationGOList.clear();
}

void InGameNotification::OnDestroy() {
    if (showing_) *showing_ = false;
}

void InGameNotification::Fetch() {
    const bool onBoard = OnBoard();
    if (!onBoard) {
        ShowLoadingPanel();
        loading_ = true;
    }
    std::weak_ptr<bool> showing = showing_;
    auto answered = std::make_shared<bool>(false);
    RestApiMethods::getInstance().GetNotification(
        0,
        [this, showing, answered](BadRequestType kind) {
            qv::Log("notification.get failed: " + std::to_string(kind.value()));
            const auto live = showing.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            if (loading_) HideLoadingPanel();
            loading_ = false;
        },
        [this, showing, answered](const UserGetNotificationResponse& answer) {
            const auto live = showing.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            Show(answer);
        });
}

void InGameNotification::Show(const UserGetNotificationResponse& answer) {
    if (!OnBoard()) {
        if (!answer.content.empty()) CurrencyController::onBalanceChanged().Raise();
        HideLoadingPanel();
        loading_ = false;
    }
    const Content* newest = nullptr;
    // The newest record is found by id, not by position. If no record has last_notification_id, or
    // the content is empty, newest stays null and the banner closes.
    for (const Content& c : answer.content)
        if (c.notification_id == answer.last_notification_id) newest = &c;
    // The four kinds in ShownOnBoard pass on any screen, an invitation just off the board; if the
    // newest record is an invitation during a game, the banner closes unseen.
    const bool shows = newest && (OnBoard() ? ShownOnBoard(newest->notification_type)
                                            : newest->notification_type == CL::kInvitation ||
                                                  ShownOnBoard(newest->notification_type));
    if (!shows) {
        // Nothing to tell on this screen: the banner goes again without dropping in.
        Deactivate();
        return;
    }
    ShowRecord(*newest);
    DropIn();
}

void InGameNotification::ShowRecord(const Content& record) {
    // The caller's record lies in the answer, which may not outlive the callback, so it is copied
    // here and into the two lambdas below.
    shown_ = record;
    const Data& data = record.data;
    Prefs::Set(PrefKeys::lastChallengeId, data.challenge_id);
    CL::ShowPlayer(challenger, data.user_id, showing_);
    const int type = record.notification_type;
    if (type == CL::kInvitation) {
        topicId = data.topic_id + 1;
        ChallengeLook::Write(headerField, CL::NotificationText(type, data.user_name));
        ChallengeLook::Write(wagerCoins, "wager :" + std::to_string(data.coin));
        ChallengeLook::Write(results, "");
        ChallengeLook::Show(Accept, true);
        ChallengeLook::Show(Reject, true);
        // Each display binds its own record: an answer acts on the invitation on show only.
        accept_ = [this, record] {
            // A balance equal to the wager is enough: with a wager of 100, 100 coins accept and 99
            // bring up the notice. The notice leaves responding_ false, so the buttons keep
            // working.
            if (GameManager::Main().total_coins >= record.data.coin)
                AcceptInvitation(record);
            else
                ChallengeResponse::TellShortOfCoins(record.data.coin);
        };
        reject_ = [this, record] { DeclineInvitation(record); };
        tap_ = nullptr;
        return;
    }
    // The result text overlaps the wager line and the buttons, so those are emptied or hidden
    // while it is in use; the invitation branch empties the result text for the same reason.
    ChallengeLook::Write(headerField, "");
    ChallengeLook::Write(wagerCoins, "");
    ChallengeLook::Write(results, CL::NotificationText(type, data.user_name));
    ChallengeLook::Show(Accept, false);
    ChallengeLook::Show(Reject, false);
    accept_ = reject_ = nullptr;
    // Decided when the record is shown, not when the banner is tapped.
    if (InChallengeGame()) {
        tap_ = nullptr;  // a challenge game is under way: the banner only tells
    } else if (type == CL::kDeclined) {
        tap_ = [this] { Deactivate(); };
    } else {
        tap_ = [this] { OpenResult(); };
    }
}

void InGameNotification::DropIn() {
    if (!inGameSubPanel) return;
    inGameSubPanel->SetActive(true);
    engine().tweens().MoveLocal(*inGameSubPanel, {0, kHiddenY}, {0, kShownY}, kDropSeconds);
}

void InGameNotification::OnAcceptClick() {
    // Tested before the sound, so a press that is ignored while an answer is awaited makes no tap.
    if (responding_ || !accept_) return;
    PlayTapSound();
    accept_();
}

void InGameNotification::OnRejectClick() {
    if (responding_ || !reject_) return;
    PlayTapSound();
    reject_();
}

void InGameNotification::OnBannerTap() {
    if (responding_ || !tap_) return;
    PlayTapSound();
    tap_();
}

// Works while an answer is awaited too; the callbacks then find the showing over and leave the
// banner alone.
void InGameNotification::OnCloseClick() {
    PlayTapSound();
    Deactivate();
}

void InGameNotification::AcceptInvitation(const Content& record) {
    responding_ = true;
    CancelInvoke("Close");  // the answer decides what happens next
    std::weak_ptr<bool> showing = showing_;
    ChallengeResponse::Accept(
        record.data,
        [] {
            // This callback looks the inbox up afresh and uses nothing of the banner, so unlike
            // the next one it needs no showing test.
            if (ScreenManager* screens = ScreenManager::Instance())
                if (BaseUIScreen* inbox = screens->GetScreen("notificationPanel"))
                    if (inbox->IsScreenEnabled()) inbox->Deactivate();
        },
        [this, showing](BadRequestType kind) {
            // Told before the showing test, so the player learns of the failure even if the banner
            // has been closed meanwhile.
            ChallengeResponse::TellFailure(kind);
            const auto live = showing.lock();
            if (!live || !*live) return;
            responding_ = false;
            Deactivate();
        });
}

// Differs from accepting in two ways: the Close timer keeps running, and a failure leaves the
// banner up with its buttons working again instead of closing it.
void InGameNotification::DeclineInvitation(const Content& record) {
    responding_ = true;
    GameManager::Main().isChallengeMode = false;
    std::weak_ptr<bool> showing = showing_;
    ChallengeResponse::Respond(
        record.data.challenge_id, ChallengeResponse::REJECT,
        [this, showing](int) {
            const auto live = showing.lock();
            if (live && *live) Deactivate();
        },
        [this, showing](BadRequestType kind) {
            ChallengeResponse::TellFailure(kind);
            const auto live = showing.lock();
            if (live && *live) responding_ = false;
        });
}

void InGameNotification::OpenResult() {
    // Otherwise the timer would still close the banner after the results screen has opened.
    CancelInvoke("Close");
    if (ScreenManager* screens = ScreenManager::Instance(); screens && receiveResult)
        screens->ActivateScreen(*receiveResult);
}

// ------------------------------------------------------------------------------ layout

InGameNotification& BuildInGameNotification(qv::Node& parent, CommonScreens& common,
                                            ReceiveResults& resultsScreen) {
    qv::Node& root = parent.Add("InGameNotification");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    root.SetActive(false);
    auto& banner = root.AddComponent<InGameNotification>();
    InGameNotification* b = &banner;
    banner.receiveResult = &resultsScreen;

    // The body is itself the banner's button (a tap opens a result).
    qv::Node& body = ui::Button(root, "backGroundImage", "", {0, InGameNotification::kShownY},
                                {1020, 330}, ui::Palette::Card, [b] { b->OnBannerTap(); });
    body.visual.cornerRadius = 40;
    body.visual.outlineColor = CL::kGold;
    body.visual.outlineWidth = 6;
    // Root and body are hidden separately: the root is active while the answer is fetched, and the
    // body stays hidden until DropIn, so a banner with nothing to tell is not seen.
    body.SetActive(false);
    banner.backGroundImage = &body;
    banner.inGameSubPanel = &body;
    banner.challenger = &CL::PlayerPicture(body, "challenger", {-385, 30}, 190);
    banner.headerField = &ui::Label(body, "headerField", "", {75, 95}, {660, 90}, 42,
                                    ui::Palette::Ink, qv::TextAlign::Left);
    banner.headerField->text.bold = true;
    banner.wagerCoins = &ui::Label(body, "wagerCoins", "", {95, 20}, {720, 60}, 40,
                                   ui::Palette::PrimaryDark, qv::TextAlign::Left);
    banner.wagerCoins->text.bold = true;
    banner.results = &ui::Label(body, "results", "", {95, 10}, {720, 240}, 40, ui::Palette::Ink,
                                qv::TextAlign::Left);
    // ACCEPT reaches from 150 to 450 and DECLINE from -180 to 120, which leaves 30 between them.
    banner.Accept = &ui::Button(body, "Accept", "ACCEPT", {300, -95}, {300, 100},
                                ui::Palette::Positive, [b] { b->OnAcceptClick(); });
    banner.Reject = &ui::Button(body, "Reject", "DECLINE", {-30, -95}, {300, 100},
                                ui::Palette::Negative, [b] { b->OnRejectClick(); });
    qv::Node& shut = ui::Button(body, "OnCloseClick", "", {470, 125}, {70, 70},
                                ui::Palette::Disabled, [b] { b->OnCloseClick(); });
    // Half of the 70 side, which makes the button round.
    shut.visual.cornerRadius = 35;
    ui::Panel(shut, "icon", {0, 0}, {40, 40}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);
    AddScreen(common, banner);
    return banner;
}
