// The board's challenge screens.
#include "challenges/ChallengeBoard.h"

#include "challenges/ChallengeAbort.h"
#include "challenges/ChallengeCompletedPopup.h"
#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeResultPopup.h"
#include "challenges/ChallengeRetryPanel.h"
#include "challenges/ChallengeTimeout.h"
#include "crossword/GamePlayScreenButtons.h"
#include "crossword/GridManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {
using Type = BackButtonManager::ScreenType;

// Builds the board's challenge popups, puts a controlling component on each, and connects them to
// the grid, the board's buttons and the back key. BuildChallengeBoard runs the builders first and
// does the wiring afterwards, since the wiring needs the finished nodes. One builder serves both
// completion popups, the challenger's and the receiver's. Handlers and callbacks capture plain
// component pointers, so the popups and the grid have to live as long as whatever may still call
// them.
ChallengeCompletedPopup& BuildCompleted(qv::Node& parent, const char* name) {
    qv::Node& popup = ui::Popup(parent, name, {900, 1100}, "Challenge complete!");
    qv::Node& card = ui::CardOf(popup);
    auto& completed = popup.AddComponent<ChallengeCompletedPopup>();
    ChallengeCompletedPopup* c = &completed;
    ui::Panel(card, "trophy", {0, 265}, {150, 150}, ChallengeLook::kGold).visual.sprite =
        std::string(Sprites::Trophy);
    completed.timerCaption =
        &ui::Label(card, "timerCaption", "", {0, 150}, {700, 60}, 40, ui::Palette::InkSoft);
    completed.timerText =
        &ui::Label(card, "timerText", "", {0, 75}, {700, 110}, 90, ui::Palette::Ink);
    completed.timerText->text.bold = true;
    qv::Node& stake = ui::Panel(card, "stake", {0, -40}, {440, 110}, {255, 244, 214, 255}, 55);
    completed.wagerText = &ChallengeLook::CoinRow(stake, "wagerText", {0, 0}, 80, ui::Palette::Ink);
    completed._messageText =
        &ui::Label(card, "_messageText", "", {0, -210}, {800, 180}, 40, ui::Palette::InkSoft);
    ui::Button(card, "OnBtnClick", "OK", {0, -420}, {420, 130}, ui::Palette::Positive,
               [c] { c->OnBtnClick(); });
    return completed;
}

// The layout comes from ChallengeResultCard; this adds the component to the card's root, so the
// component's node is the whole popup and can be shown or hidden as one.
ChallengeResultPopup& BuildResult(qv::Node& parent) {
    ChallengeResultCard card = ChallengeResultCard::Build(parent, "ChallengeResultPopup");
    auto& result = card.root->AddComponent<ChallengeResultPopup>();
    // The component keeps its own copy of the card. Both copies point at the same nodes, so the
    // handlers set through the local one below work on the buttons the component knows.
    result.card = card;
    ChallengeResultPopup* r = &result;
    card.mainButton->control.onClick = [r] { r->OnButtonClick(); };
    card.closeButton->control.onClick = [r] { r->OnButtonClickHome(); };
    return result;
}

// The title and buttons are fixed here, while `message` and `coins` start empty: ChallengeAbort
// writes them each time it is enabled, as the stake depends on the challenge being played.
ChallengeAbort& BuildAbort(qv::Node& parent, GridManager& grid) {
    qv::Node& popup = ui::Popup(parent, "ChallengeAbort", {860, 700}, "Leave the challenge?");
    qv::Node& card = ui::CardOf(popup);
    auto& abort = popup.AddComponent<ChallengeAbort>();
    ChallengeAbort* a = &abort;
    abort.message = &ui::Label(card, "message", "", {0, 130}, {780, 130}, 40, ui::Palette::InkSoft);
    qv::Node& stake = ui::Panel(card, "stake", {0, -10}, {480, 110}, {253, 226, 226, 255}, 55);
    abort.coins = &ChallengeLook::CoinRow(stake, "coins", {0, 0}, 80, ui::Palette::Negative);
    ui::Button(card, "OnChallenge", "STAY", {190, -220}, {320, 120}, ui::Palette::Positive,
               [a] { a->OnChallenge(); });
    ui::Button(card, "OffChallenge", "LEAVE", {-190, -220}, {320, 120}, ui::Palette::Negative,
               [a] { a->OffChallenge(); });
    GridManager* g = &grid;
    // Reads the flag at each call instead of copying it now. ChallengeAbort asks once when it
    // opens and again on leaving, so a board that becomes complete in between costs nothing to
    // leave.
    abort.boardFinished = [g] { return g->isComplete; };
    return abort;
}

// The popup gets no title of its own; title, message and button caption are empty labels left for
// ChallengeTimeout to fill.
ChallengeTimeout& BuildTimeout(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "ChallengeTimeout", {860, 620});
    qv::Node& card = ui::CardOf(popup);
    auto& timeout = popup.AddComponent<ChallengeTimeout>();
    ChallengeTimeout* t = &timeout;
    timeout.title = &ui::Label(card, "title", "", {0, 200}, {780, 100}, 60, ui::Palette::Ink);
    timeout.title->text.bold = true;
    timeout.message =
        &ui::Label(card, "message", "", {0, 30}, {780, 160}, 40, ui::Palette::InkSoft);
    qv::Node& button = ui::Button(card, "Exit", "", {0, -200}, {400, 120}, ui::Palette::Primary,
                                  [t] { t->Exit(); });
    // The caption belongs to the button node, so the field for its text points at the button
    // itself.
    timeout.buttonText = &button;
    return timeout;
}

// One panel covers both kinds of failed call, so its title and message stay empty until Show()
// receives the code and the direction.
ChallengeRetryPanel& BuildRetry(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "ChallengeRetryPanel", {880, 700});
    qv::Node& card = ui::CardOf(popup);
    auto& retry = popup.AddComponent<ChallengeRetryPanel>();
    ChallengeRetryPanel* r = &retry;
    retry.title = &ui::Label(card, "title", "", {0, 240}, {780, 100}, 60, ui::Palette::Ink);
    retry.title->text.bold = true;
    retry.message = &ui::Label(card, "message", "", {0, 60}, {800, 200}, 40, ui::Palette::InkSoft);
    // RETRY is kept in a field so that the component can reach it later; LEAVE is not, and is
    // connected only by its click handler.
    retry.retryButton = &ui::Button(card, "OnRetryClick", "RETRY", {190, -220}, {320, 120},
                                    ui::Palette::Positive, [r] { r->OnRetryClick(); });
    ui::Button(card, "OnLeaveClick", "LEAVE", {-190, -220}, {320, 120}, ui::Palette::Disabled,
               [r] { r->OnLeaveClick(); });
    return retry;
}
}  // namespace

// `screen.grid`, `screen.buttons` and `common.back` are used directly, so the puzzle screen and
// the common screens must be built before this runs.
ChallengeBoard BuildChallengeBoard(qv::Node& parent, CommonScreens& common, PuzzleScreen screen) {
    ChallengeBoard b;
    GridManager& grid = *screen.grid;
    // Built first because the receiver's popup is given its node below.
    b.result = &BuildResult(parent);
    b.challengerPopup = &BuildCompleted(parent, "challengeCompletedPopup");
    b.receiverPopup = &BuildCompleted(parent, "ReceiverChallengePopup");
    // Only the receiver's popup leads on to the result; the challenger's is given no result popup
    // here.
    b.receiverPopup->_challengeResultPopup = &b.result->node();
    // The result was added before the completion popups, so it is moved behind them in the sibling
    // order to appear on top. The abort, timeout and retry panels are added afterwards and so come
    // above it.
    b.result->node().SetAsLastSibling();
    b.abort = &BuildAbort(parent, grid);
    b.timeout = &BuildTimeout(parent);
    b.retry = &BuildRetry(parent);

    grid.challengeCompletedPopup = &b.challengerPopup->node();
    grid.ReceiverChallengePopup = &b.receiverPopup->node();
    // The challenge's one-hour limit replaces the board's plain notice.
    if (grid.challengeTimeout && grid.challengeTimeout != &b.timeout->node())
        grid.challengeTimeout->Destroy();
    // Replaces the pointer once the old notice is destroyed, so the grid doesn't keep the address
    // of a node that is going away.
    grid.challengeTimeout = &b.timeout->node();
    // The callback captures this component pointer, not `b`, which is a local returned by value
    // and would be gone when the grid calls.
    ChallengeRetryPanel* retry = b.retry;
    // `again` is the grid's way to repeat the failed call. It is moved into the panel, which keeps
    // the grid free of any knowledge of the retry buttons.
    grid.challengeReportFailed = [retry](int code, bool sending, std::function<void()> again) {
        retry->Show(code, sending, std::move(again));
    };
    screen.buttons->challengeExitPanel = &b.abort->node();
    ChallengeAbort* abort = b.abort;
    common.back->SetPanel(Type::challengeReject, &b.abort->node());
    // With the panel open, the back key means stay, and hiding the panel removes its entry through
    // OnDisable(). If the entry is still there while the panel is hidden, it is removed here, so
    // it can't go on catching the back key.
    common.back->SetAction(Type::challengeReject, [abort] {
        if (abort->node().activeSelf())
            abort->Stay();
        else if (auto* back = BackButtonManager::Instance())
            back->RemoveScreen(Type::challengeReject);
    });
    return b;
}
