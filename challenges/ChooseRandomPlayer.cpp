// The random opponent search.
#include "challenges/ChooseRandomPlayer.h"

#include "accounts/ProfilePictureController.h"
#include "backend/RestApiMethods.h"
#include "challenges/ChallengeCancel.h"
#include "challenges/ChallengeLook.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/CommonScreens.h"
#include "ui/LoadingPanel.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

namespace {
// Finds a random opponent and leads the player to the board. OnEnable clears what an earlier
// search left and calls Search, whose answer goes to Found, to one of two closing panels, or
// leaves the search waiting. Found writes the opponent and the puzzle into GameManager and the
// puzzle loader and starts the LoadLevel timer. Hiding the popup, Cancel and the back key stop
// that timer. showing_ ties answers to one showing of the popup, and the builder links the popup
// with ChallengeCancel in both directions.
constexpr int kNoOpponent = 253;
constexpr int kRandomWaiting = 254;
}  // namespace

void ChooseRandomPlayer::OnEnable() {
    // Has to come before ShowPlayer and Search, which take showing_ for their answers.
    ChallengeLook::Renew(showing_);
    found_ = false;
    backKey_.Add();
    // The popup is reused, so the panels and texts of the last search are put back before the new
    // one starts.
    ChallengeLook::Show(vsImage, false);
    ChallengeLook::Show(subPanel, false);
    ChallengeLook::Show(inProgressPanel, false);
    ChallengeLook::Show(noUserPanel, false);
    ChallengeLook::Write(decesionTxt, "Looking for an opponent...");
    ChallengeLook::Write(decesionTxt1, "");
    ChallengeLook::Write(friendName, "?");
    if (choosenPlayerPic) choosenPlayerPic->visual.sprite = std::string(Sprites::User);
    ChallengeLook::ShowPlayer(userPlayerPic, Prefs::Get(PrefKeys::userID), showing_);
    ChallengeLook::Write(userName, Prefs::Get(PrefKeys::UserName));
    Search();
}

void ChooseRandomPlayer::OnDisable() {
    // Without this a search hidden during the countdown would still open the board.
    CancelInvoke("LoadLevel");
    if (showing_) *showing_ = false;
    backKey_.Remove();
}

void ChooseRandomPlayer::OnDestroy() {
    if (showing_) *showing_ = false;
}

// The callbacks hold showing_ weakly: the lock fails once the flag is gone, and the value is false
// once the popup is hidden. Both are tested before the component is touched.
void ChooseRandomPlayer::Search() {
    std::weak_ptr<bool> showing = showing_;
    auto answered = std::make_shared<bool>(false);
    RestApiMethods::getInstance().GetRandomPlayer(
        [this, showing, answered](BadRequestType kind) {
            const auto live = showing.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            qv::Log("user.getRandom failed: " + std::to_string(kind.value()));
            if (kind == kRandomWaiting) {
                HideLoadingPanel();
                ChallengeLook::Write(decesionTxt, "");
                ChallengeLook::Show(inProgressPanel, true);
            } else if (kind == kNoOpponent) {
                HideLoadingPanel();
                ChallengeLook::Write(decesionTxt, "");
                ChallengeLook::Show(noUserPanel, true);
            }
            // Anything else leaves the search waiting under the busy overlay, whose time limit
            // offers the connection popup.
        },
        [this, showing, answered](const RandomPlayerResponse& record) {
            const auto live = showing.lock();
            if (!live || !*live || *answered) return;
            *answered = true;
            if (record.user_id <= 0) {  // a record without a player: nobody to play
                HideLoadingPanel();
                ChallengeLook::Write(decesionTxt, "");
                ChallengeLook::Show(noUserPanel, true);
                return;
            }
            Found(record.user_id, record.user_name, record.profile_picture);
        });
}

void ChooseRandomPlayer::Found(std::int32_t userId, const std::string& name,
                               const std::string& picture) {
    GameManager& gm = GameManager::Main();
    gm.challengeFriendName = name;
    gm.challengeFriendUserID = std::to_string(userId);
    profilePicture = picture;
    found_ = true;
    ChallengeLook::Write(decesionTxt, "");
    ChallengeLook::Show(vsImage, true);
    ChallengeLook::Write(decesionTxt1, "player found");
    HideLoadingPanel();
    ChallengeLook::Write(friendName, name);
    if (!picture.empty())
        if (ProfilePictureController* pictures = ProfilePictureController::Instance()) {
            std::weak_ptr<bool> showing = showing_;
            // The bool is ignored: the picture changes if Convert gives a sprite name, and the
            // placeholder stays otherwise. The controller is asked for again because the answer
            // may come after the one above has gone.
            pictures->CachePicture(userId, picture, [this, showing, userId](bool) {
                const auto live = showing.lock();
                if (!live || !*live || !choosenPlayerPic) return;
                if (ProfilePictureController* p = ProfilePictureController::Instance()) {
                    const std::string sprite = p->Convert(userId);
                    if (!sprite.empty()) choosenPlayerPic->visual.sprite = sprite;
                }
            });
        }
    // The puzzle: any of the topic's but its last.
    XMLParser& loader = XMLParser::Instance();
    const int count = static_cast<int>(loader.puzzles.size());
    gm.challengePuzzleNumber = engine().random().Range(0, count - 1);
    // The same number goes to GameManager and to the loader, so the challenge and the board agree
    // on the puzzle.
    loader.puzzleToLoad = gm.challengePuzzleNumber;
    ChallengeLook::Show(subPanel, true);
    // Started last, when the opponent and the puzzle are set. OnDisable, Cancel and OnBackKey pass
    // the same name to CancelInvoke, so a change here has to be made there too.
    Invoke("LoadLevel", kStartSeconds, [this] { LoadLevel(); });
}

// The GameManager fields are set before the scene is loaded, so the board finds them in place.
void ChooseRandomPlayer::LoadLevel() {
    GameManager& gm = GameManager::Main();
    gm.ChooseRandomChallenger = false;
    gm.challengeModeType = 2;
    engine().scenes().LoadScene("InGame");
}

// Stops the countdown but leaves this popup active under the cancel popup, whereas OnBackKey hides
// it.
void ChooseRandomPlayer::Cancel() {
    PlayTapSound();
    CancelInvoke("LoadLevel");
    if (cancelPopup) cancelPopup->node().SetActive(true);
}

void ChooseRandomPlayer::OnBackKey() {
    CancelInvoke("LoadLevel");
    backKey_.Remove();
    node().SetActive(false);
    // Hiding the node ends the showing, so an answer still on its way is dropped. Its callback
    // then returns before its own HideLoadingPanel, which is why the overlay is taken down here.
    HideLoadingPanel();
    if (cancelPopup) cancelPopup->node().SetActive(true);
}

void ChooseRandomPlayer::OnCloseClick() {
    PlayTapSound();
    Close();
}

// ChallengeCancel was given this popup as its searchPanel, so closing goes through it when it is
// set; otherwise the popup just hides itself.
void ChooseRandomPlayer::Close() {
    if (cancelPopup) {
        cancelPopup->Close();
        return;
    }
    node().SetActive(false);
}

// ------------------------------------------------------------------------------ layout

namespace {
// A panel over the search's card with a message and a button that closes the search.
qv::Node& ClosingPanel(qv::Node& card, const char* name, const char* heading, const char* text,
                       ChooseRandomPlayer& search) {
    // As large as the card and blocking the pointer, so the card's CANCEL button under it can't be
    // pressed.
    qv::Node& panel = ui::Panel(card, name, {0, 0}, {900, 1150}, ui::Palette::Card, 40);
    panel.blocksPointer = true;
    ui::Panel(panel, "icon", {0, 260}, {150, 150}, ui::Palette::Secondary).visual.sprite =
        std::string(Sprites::Friends);
    ui::Label(panel, "heading", heading, {0, 110}, {800, 90}, 56, ui::Palette::Ink).text.bold =
        true;
    ui::Label(panel, "message", text, {0, -30}, {780, 150}, 42, ui::Palette::InkSoft);
    ChooseRandomPlayer* s = &search;
    ui::Button(panel, "OnCloseClick", "OK", {0, -250}, {400, 120}, ui::Palette::Primary,
               [s] { s->OnCloseClick(); });
    panel.SetActive(false);
    return panel;
}
}  // namespace

ChooseRandomPlayer& BuildChooseRandomPlayer(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "ChooseRandomPlayer", {900, 1150}, "Random opponent");
    qv::Node& card = ui::CardOf(popup);
    auto& search = popup.AddComponent<ChooseRandomPlayer>();
    ChooseRandomPlayer* s = &search;

    search.userPlayerPic = &ChallengeLook::PlayerPicture(card, "userPlayerPic", {-240, 230}, 250);
    search.userName = &ui::Label(card, "userName", "", {-240, 50}, {360, 70}, 44, ui::Palette::Ink);
    search.userName->text.bold = true;
    search.choosenPlayerPic =
        &ChallengeLook::PlayerPicture(card, "choosenPlayerPic", {240, 230}, 250);
    search.friendName =
        &ui::Label(card, "friendName", "?", {240, 50}, {360, 70}, 44, ui::Palette::Ink);
    search.friendName->text.bold = true;
    // The pictures are 250 wide around -240 and 240, so their inner edges are at -115 and 115; the
    // badge, 130 wide, leaves 50 free on each side.
    qv::Node& versus = ui::Panel(card, "vsImage", {0, 230}, {130, 130}, ChallengeLook::kVersus, 65);
    ui::Label(versus, "vsText", "VS", {0, 0}, {110, 90}, 56, ui::Palette::OnDark).text.bold = true;
    search.vsImage = &versus;
    search.decesionTxt =
        &ui::Label(card, "decesionTxt", "", {0, -90}, {800, 80}, 44, ui::Palette::InkSoft);
    // Shares its place with decesionTxt, so one has to be empty while the other has text; Found
    // clears the first before it writes this one.
    search.decesionTxt1 =
        &ui::Label(card, "decesionTxt1", "", {0, -90}, {800, 80}, 50, ui::Palette::Positive);
    search.decesionTxt1->text.bold = true;
    qv::Node& starting =
        ui::Panel(card, "subPanel", {0, -220}, {760, 110}, {236, 248, 236, 255}, 40);
    ui::Label(starting, "message", "Get ready: your challenge starts now!", {0, 0}, {720, 80}, 40,
              ui::Palette::Ink);
    search.subPanel = &starting;
    ui::Button(card, "Cancel", "CANCEL", {0, -430}, {420, 120}, ui::Palette::Disabled,
               [s] { s->Cancel(); });
    // Built after the card's other content, so that the two panels lie over it when shown.
    search.inProgressPanel =
        &ClosingPanel(card, "inProgressPanel", "Already waiting",
                      "You already have a random challenge\nwaiting for an opponent.", search);
    search.noUserPanel =
        &ClosingPanel(card, "noUserPanel", "No opponent found",
                      "Nobody is free to play right now.\nTry again a little later.", search);

    // A sibling of the search popup, not a child, because OnBackKey hides the search and then
    // shows this one.
    qv::Node& cancelPopup = ui::Popup(parent, "ChallengeCancel", {820, 560}, "Challenge cancelled");
    qv::Node& cancelCard = ui::CardOf(cancelPopup);
    ui::Label(cancelCard, "message", "Your random challenge was cancelled.\nNo coins were taken.",
              {0, 30}, {740, 150}, 42, ui::Palette::InkSoft);
    auto& cancel = cancelPopup.AddComponent<ChallengeCancel>();
    ChallengeCancel* c = &cancel;
    ui::Button(cancelCard, "ExitPopUp", "OK", {0, -170}, {360, 120}, ui::Palette::Primary,
               [c] { c->ExitPopUp(); });
    cancel.searchPanel = &popup;
    search.cancelPopup = &cancel;

    common.back->SetPanel(BackButtonManager::ScreenType::randomPanel, &popup);
    // The back key runs OnBackKey rather than Cancel, so the search is hidden too and no tap sound
    // is asked for.
    common.back->SetAction(BackButtonManager::ScreenType::randomPanel, [s] { s->OnBackKey(); });
    common.back->SetPanel(BackButtonManager::ScreenType::cancelPop, &cancelPopup);
    common.back->SetAction(BackButtonManager::ScreenType::cancelPop, [c] { c->Close(); });
    return search;
}
