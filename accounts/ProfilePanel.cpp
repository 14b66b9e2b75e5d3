// The profile screen.
#include "accounts/ProfilePanel.h"

#include "accounts/AccountsLook.h"
#include "accounts/ProfilePictureController.h"
#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/Topics.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Shows one player's record on a screen that is built once and refilled at each showing. Enabling
// the screen takes a new showing number, blanks the old values, puts up the busy overlay and asks
// the backend for the friend's or the player's own details. The answer fills labels and bars and
// then starts the picture, which arrives separately. Callbacks carry the showing number and a
// shared alive flag, and do nothing to the panel once either is out of date. These small setters
// accept null nodes, so a partly wired panel still works.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

void SetText(qv::Node* label, std::string text) {
    if (label) label->text.value = std::move(text);
}

void SetFill(qv::Node* bar, float amount) {
    if (bar) bar->visual.fillAmount = amount;
}

}  // namespace

// The amounts are running totals, not separate shares. With 3 won, 1 lost and 1 drawn the total is
// 5, giving won 0.6, lost 0.8 and draw 1.
ProfilePanel::Bars ProfilePanel::BarsFor(int wonCount, int lostCount, int drawCount) {
    Bars bars;
    bars.totalSlider = wonCount + lostCount + drawCount;
    // Without challenges the fills keep their zeros, which also avoids a division by zero.
    if (bars.totalSlider <= 0) {
        bars.totalSlider = 0;
        return bars;
    }
    const float total = static_cast<float>(bars.totalSlider);
    bars.won = static_cast<float>(wonCount) / total;
    bars.lost = static_cast<float>(wonCount + lostCount) / total;
    bars.draw = static_cast<float>(wonCount + lostCount + drawCount) / total;
    return bars;
}

// The position in this array is the index into the record's topic list in Fill, so reordering it
// would put levels beside the wrong topic names.
std::array<qv::Node*, 11> ProfilePanel::LevelLabels() const {
    return {englishLevelText, medicalLevelText, geographyLevelText, grammarlevelText,
            sportslevelText,  english0,         english1,           science,
            englishMaster,    mathsEasy,        mathsHard};
}

// Callbacks hold their own copy of the shared pointer, so they can still read the flag after the
// panel is gone and must test it before touching a member.
void ProfilePanel::OnDestroy() {
    *alive_ = false;
}

void ProfilePanel::OnScreenEnabled() {
    // The number is passed on to the requests of this showing; the increment alone makes answers
    // to earlier ones stale.
    const std::uint64_t showing = ++showing_;
    AccountsLook::Paint(node());
    backKey_.Add();
    GameManager& gm = GameManager::Main();
    // Offline, the balance shown is the one stored.
    if (ConnectionManager* connection = ConnectionManager::Instance();
        connection && !connection->isConnectionAvailable)
        gm.total_coins = static_cast<int>(Prefs::Get(PrefKeys::finalScore));
    SetText(score, std::to_string(gm.total_coins));

    ShowLoadingPanel();
    // Blanked before the request goes out, so the previous player's figures are not seen under the
    // new one while waiting or after a failure.
    ClearLabels();
    if (displayPicture) displayPicture->visual.sprite = guestSprite;
    ApplyGuestLayout(Prefs::Has(PrefKeys::guestUser));
    if (gm.profile != ProfileState::User)
        ShowFriendProfile(showing);
    else
        ShowOwnProfile(showing);
}

void ProfilePanel::OnScreenDisabled() {
    // Answers still on their way belong to this showing: they are dropped, and the busy overlay
    // they would have hidden goes now.
    ++showing_;
    // Once an answer has hidden the overlay, loading_ is false, and this leaves alone an overlay
    // that something else may have put up since.
    if (loading_) HideLoadingPanel();
    loading_ = false;
    backKey_.Remove();
}

void ProfilePanel::ClearLabels() {
    SetText(nameText, "");
    for (qv::Node* label : LevelLabels())
        SetText(label, "");
    for (qv::Node* label :
         {challengePlayedText, challengeWonText, challengeLostText, challengeDrawText})
        SetText(label, "");
    SetText(totalCoins, "");
    const Bars none;
    SetFill(won, none.won);
    SetFill(lost, none.lost);
    SetFill(draw, none.draw);
}

void ProfilePanel::ApplyGuestLayout(bool isGuest) {
    if (bottomPanel) {
        // Taken once, before the first shift. Reading the place again later could record a guest's
        // shifted layout as the normal one.
        if (!layoutKnown_) {  // the layout as built is a social player's
            bottomHome_ = bottomPanel->localPosition;
            bottomSize_ = bottomPanel->size;
            layoutKnown_ = true;
        }
        // The offsets move the panel's lower and upper edges: the centre moves by their mean and
        // the size grows by their difference. With both Y offsets at -200 the panel moves down 200
        // and keeps its height; with -200 and 0 it would move down 100 and grow by 200.
        const qv::Vec2 shift =
            isGuest ? qv::Vec2{(offsetMinX + offsetMaxX) / 2, (offsetMinY + offsetMaxY) / 2}
                    : qv::Vec2{0, 0};
        const qv::Vec2 grow =
            isGuest ? qv::Vec2{offsetMaxX - offsetMinX, offsetMaxY - offsetMinY} : qv::Vec2{0, 0};
        // Worked out from the remembered layout, not the current one, so repeated showings do not
        // add up.
        bottomPanel->localPosition = bottomHome_ + shift;
        bottomPanel->size = bottomSize_ + grow;
    }
    SetShown(bgForFbLogIn, !isGuest);
}

void ProfilePanel::Fill(const UserGetDetailResponse& detail) {
    SetText(nameText, detail.userName);
    const auto labels = LevelLabels();
    // Topics are matched by position. A record with 4 topics fills labels 0 to 3 and blanks the
    // rest; topics beyond the eleventh are ignored.
    for (size_t i = 0; i < labels.size(); ++i)
        SetText(labels[i], i < detail.topic.size() ? std::to_string(detail.topic[i].highestLevel)
                                                   : std::string());
    SetText(challengePlayedText, std::to_string(detail.total_challenge_played));
    SetText(challengeWonText, std::to_string(detail.total_challenge_won));
    SetText(challengeLostText, std::to_string(detail.total_challenge_lost));
    SetText(challengeDrawText, std::to_string(detail.total_challenge_draw));
    SetText(totalCoins, std::to_string(detail.totalCoin));
    const Bars bars = BarsFor(detail.total_challenge_won, detail.total_challenge_lost,
                              detail.total_challenge_draw);
    totalSlider = bars.totalSlider;
    SetFill(won, bars.won);
    SetFill(lost, bars.lost);
    SetFill(draw, bars.draw);
}

// Asks the picture controller for a sprite by player id. Without a controller, or when the sprite
// comes back empty, the default picture set at the start of the showing stays.
void ProfilePanel::ShowPicture(std::int32_t userId, std::uint64_t showing) {
    ProfilePictureController* pictures = ProfilePictureController::Instance();
    if (!pictures) return;
    auto alive = alive_;
    pictures->FetchImage(userId, [this, alive, showing](const std::string& sprite) {
        // The alive flag comes first, since showing_ belongs to a panel that may no longer exist.
        if (!*alive || showing != showing_ || sprite.empty()) return;
        if (displayPicture) displayPicture->visual.sprite = sprite;
    });
}

// Sets the groups for another player, fixes who that is, then requests the record. The id and name
// copied here are the ones OpenFriends uses later, whatever GameManager holds by then.
void ProfilePanel::ShowFriendProfile(std::uint64_t showing) {
    SetShown(challengeStats, true);
    SetShown(_friendsTitleImg, true);
    SetShown(challenge, true);
    SetShown(redeemButton, false);
    SetShown(_profileTitleImg, false);
    // Who is shown is decided now: the challenge button never means a player shown earlier.
    const GameManager& gm = GameManager::Main();
    friendId = gm.friendUserId;
    friendName = gm.challengeFriendName;
    // Set before the request, so that an answer clearing it cannot be overwritten afterwards.
    loading_ = true;
    auto alive = alive_;
    RestApiMethods::getInstance().GetFriendDetail(
        friendId,
        [this, alive, showing](BadRequestType kind) {
            // Logged before the staleness test, so a failure is recorded even when the screen has
            // moved on.
            qv::Log("profile: the player's details failed: " + std::to_string(kind.value()));
            if (!*alive || showing != showing_) return;
            loading_ = false;
            HideLoadingPanel();
        },
        [this, alive, showing](const UserGetDetailResponse& detail) {
            if (!*alive || showing != showing_) return;
            if (std::to_string(detail.userId) != friendId) {
                qv::Log("profile: an answer for player " + std::to_string(detail.userId) +
                        " is dropped; player " + friendId + " is shown");
                return;
            }
            loading_ = false;
            Fill(detail);
            // The address only tells whether a picture exists; the picture itself is fetched by
            // player id.
            if (!detail.profile_pic.empty()) ShowPicture(detail.userId, showing);
            HideLoadingPanel();
        });
}

// Swaps the challenge button for the coins link and requests the player's own record. Whether the
// statistics appear is settled when the answer arrives.
void ProfilePanel::ShowOwnProfile(std::uint64_t showing) {
    SetShown(challenge, false);
    SetShown(redeemButton, true);
    SetShown(_friendsTitleImg, false);
    SetShown(_profileTitleImg, true);
    loading_ = true;
    auto alive = alive_;
    RestApiMethods::getInstance().GetUserDetail(
        [this, alive, showing](BadRequestType kind) {
            qv::Log("profile: own details failed: " + std::to_string(kind.value()));
            if (!*alive || showing != showing_) return;
            loading_ = false;
            HideLoadingPanel();
        },
        [this, alive, showing](const UserGetDetailResponse& detail) {
            if (!*alive || showing != showing_) return;
            loading_ = false;
            profileUrl = detail.profile_pic;
            Fill(detail);
            const bool isGuest = Prefs::Has(PrefKeys::guestUser);
            SetShown(challengeStats, !isGuest);
            if (isGuest) {
                // Must follow Fill, which has just written the record's user name into this label.
                SetText(nameText, guest);
                if (displayPicture) displayPicture->visual.sprite = guestSprite;
            } else if (!detail.profile_pic.empty()) {
                const std::int32_t me = detail.userId;
                if (ProfilePictureController* pictures = ProfilePictureController::Instance())
                    pictures->CachePicture(me, detail.profile_pic,
                                           [this, alive, showing, me](bool) {
                                               if (*alive && showing == showing_)
                                                   ShowPicture(me, showing);
                                           });
            }
            // The overlay goes as soon as the figures are in; the picture may follow later.
            HideLoadingPanel();
        });
}

void ProfilePanel::OnBackButtonClick() {
    Back(/*tap=*/true);
}

void ProfilePanel::OnBackKey() {
    Back(/*tap=*/false);
}

// Shared by the button and the back key, which differ in the sound alone. GameManager's profile
// state picks the way back: the friend list for another player, the home screen for the player.
void ProfilePanel::Back(bool tap) {
    if (tap) PlayTapSound();
    GameManager& gm = GameManager::Main();
    // May be null; the panel still closes then, but no other screen is opened.
    ScreenManager* screens = ScreenManager::Instance();
    if (gm.profile != ProfileState::User) {
        Deactivate();
        // Back to the list the player came from (it stays open beneath; open it if not).
        if (BaseUIScreen* list = screens ? screens->GetScreen("FriendListPanel") : nullptr)
            if (!list->IsScreenEnabled()) screens->ActivateScreen(*list);
        return;
    }
    HideLoadingPanel();
    Deactivate();
    if (screens) screens->ActivateScreen("HomePanel");
    gm.profile = ProfileState::User;
}

void ProfilePanel::OpenFriends() {
    // The panel closes only when ChallengeFriend returns true; otherwise the profile stays up. The
    // id and name are those copied when this profile was shown.
    if (FriendChallenge::ChallengeFriend(friendId, friendName, openWagerPanel)) Deactivate();
}

void ProfilePanel::OpenRedeemPanel() {
    PlayTapSound();
    // The profile stays beneath: closing coins to cash comes back here.
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("RedeemPanel");
}

// ------------------------------------------------------------------------------ layout

namespace {

constexpr qv::Color kTrack{222, 218, 210, 255};
constexpr qv::Color kDrawColour{150, 160, 190, 255};

// One counter: the number above its caption.
qv::Node& Counter(qv::Node& parent, std::string name, std::string caption, float x) {
    qv::Node& number =
        ui::Label(parent, std::move(name), "", {x, 60}, {220, 80}, 60, ui::Palette::Ink);
    number.text.bold = true;
    ui::Label(parent, "caption:" + caption, caption, {x, 0}, {220, 50}, 32, ui::Palette::InkSoft);
    return number;
}

}  // namespace

ProfilePanel& BuildProfilePanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = AccountsLook::ScreenRoot(parent, "ProfilePanel");
    auto& panel = root.AddComponent<ProfilePanel>();
    // The handlers below capture this plain pointer, so they must not run after the panel is
    // destroyed.
    ProfilePanel* p = &panel;
    // Building leaves the screen hidden; its contents are loaded when it is enabled.
    root.SetActive(false);

    AccountsLook::BackButton(root, "OnBackButtonClick", [p] { p->OnBackButtonClick(); });
    panel._profileTitleImg = &AccountsLook::Title(root, "_profileTitleImg", "MY PROFILE");
    panel._friendsTitleImg = &AccountsLook::Title(root, "_friendsTitleImg", "PLAYER PROFILE");
    qv::Node& pill = ui::Panel(root, "balance", {350, 850}, {280, 96}, {18, 26, 52, 255}, 48);
    ui::Panel(pill, "coinIcon", {-92, 0}, {68, 68}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    panel.score = &ui::Label(pill, "score", "0", {40, 0}, {170, 76}, 44, ui::Palette::OnDark,
                             qv::TextAlign::Left);
    panel.score->text.bold = true;

    // Who: picture, name, coins.
    // The default picture is a white figure on the frame's colour; a photo covers the frame.
    qv::Node& frame =
        ui::Panel(root, "pictureFrame", {0, 600}, {270, 270}, ui::Palette::Secondary, 44);
    frame.visual.outlineColor = ui::Palette::Primary;
    frame.visual.outlineWidth = 8;
    // OnScreenEnabled puts this sprite back at each showing, so it has to be set here and not just
    // on the node.
    panel.guestSprite = std::string(Sprites::User);
    panel.displayPicture =
        &ui::Panel(frame, "displayPicture", {0, 0}, {230, 230}, qv::Color::White(), 30);
    panel.displayPicture->visual.sprite = panel.guestSprite;
    panel.nameText =
        &ui::Label(root, "nameText", "", {0, 420}, {900, 100}, 66, ui::Palette::OnDark);
    panel.nameText->text.bold = true;
    qv::Node& coins = ui::Panel(root, "coins", {0, 320}, {380, 90}, {18, 26, 52, 255}, 45);
    ui::Panel(coins, "coinIcon", {-135, 0}, {64, 64}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    panel.totalCoins = &ui::Label(coins, "totalCoins", "", {48, 0}, {250, 76}, 46,
                                  ui::Palette::OnDark, qv::TextAlign::Left);
    panel.totalCoins->text.bold = true;

    // What: the levels and the challenges.
    qv::Node& bottom = root.Add("bottomPanel");
    bottom.localPosition = {0, -300};
    bottom.size = {1000, 1160};
    panel.bottomPanel = &bottom;
    // Equal values move the panel without resizing it; the X offsets stay 0.
    panel.offsetMinY = panel.offsetMaxY = -200;  // a guest's levels sit lower, alone

    qv::Node& levels = ui::Panel(bottom, "levelsCard", {0, 280}, {980, 540}, ui::Palette::Card, 40);
    ui::Label(levels, "levelsTitle", "HIGHEST LEVELS", {0, 220}, {800, 70}, 44, ui::Palette::Ink)
        .text.bold = true;
    // Addresses of the panel's fields, so the loop can store each new label in its field. The
    // order must match LevelLabels, kNames and the topic names.
    qv::Node** labels[11] = {
        &panel.englishLevelText, &panel.medicalLevelText, &panel.geographyLevelText,
        &panel.grammarlevelText, &panel.sportslevelText,  &panel.english0,
        &panel.english1,         &panel.science,          &panel.englishMaster,
        &panel.mathsEasy,        &panel.mathsHard};
    for (int i = 0; i < Topics::kCount; ++i) {
        // Two columns, filled row by row: even indexes go left, odd ones right, and integer
        // division gives the row. Topic 5 is in row 2 on the right, at x 245 and y 140 - 144 = -4.
        const float x = i % 2 == 0 ? -245.0f : 245.0f;
        const float y = 140.0f - 72.0f * static_cast<float>(i / 2);
        ui::Label(levels, "topicName:" + std::to_string(i),
                  std::string(Topics::kDisplayNames[static_cast<size_t>(i)]), {x - 50, y},
                  {340, 60}, 38, ui::Palette::InkSoft, qv::TextAlign::Left);
        static const char* const kNames[11] = {
            "englishLevelText", "medicalLevelText", "geographyLevelText", "grammarlevelText",
            "sportslevelText",  "english0",         "english1",           "science",
            "englishMaster",    "mathsEasy",        "mathsHard"};
        qv::Node& value = ui::Label(levels, kNames[i], "", {x + 175, y}, {100, 60}, 42,
                                    ui::Palette::Ink, qv::TextAlign::Right);
        value.text.bold = true;
        *labels[i] = &value;
    }

    qv::Node& card =
        ui::Panel(bottom, "bgForFbLogIn", {0, -230}, {980, 380}, ui::Palette::Card, 40);
    panel.bgForFbLogIn = &card;
    // A child of the card, so hiding the card for a guest hides the statistics with it, while the
    // statistics can also be hidden alone.
    qv::Node& stats = card.Add("challengeStats");
    stats.size = card.size;
    panel.challengeStats = &stats;
    ui::Label(stats, "challengesTitle", "CHALLENGES", {0, 140}, {800, 70}, 44, ui::Palette::Ink)
        .text.bold = true;
    // Four columns 230 apart and centred on 0; the 220 wide labels leave a gap of 10.
    panel.challengePlayedText = &Counter(stats, "challengePlayedText", "PLAYED", -345);
    panel.challengeWonText = &Counter(stats, "challengeWonText", "WON", -115);
    panel.challengeLostText = &Counter(stats, "challengeLostText", "LOST", 115);
    panel.challengeDrawText = &Counter(stats, "challengeDrawText", "DRAW", 345);
    panel.challengeWonText->text.color = ui::Palette::Positive;
    panel.challengeLostText->text.color = ui::Palette::Negative;
    // Three stacked bars over a track: each ends where its share ends.
    ui::Panel(stats, "barTrack", {0, -110}, {860, 56}, kTrack, 28);
    // The three bars share one place and size, and differ in fill. They are created from the
    // longest reach to the shortest: fills of 1, 0.8 and 0.6 reach 860, 688 and 516 of the 860
    // width, so each colour shows where the shorter bars end.
    panel.draw = &ui::Panel(stats, "draw", {0, -110}, {860, 56}, kDrawColour, 28);
    panel.lost = &ui::Panel(stats, "lost", {0, -110}, {860, 56}, ui::Palette::Negative, 28);
    panel.won = &ui::Panel(stats, "won", {0, -110}, {860, 56}, ui::Palette::Positive, 28);

    panel.challenge = &ui::Button(root, "OpenFriends", "CHALLENGE", {0, -830}, {620, 130},
                                  ui::Palette::Negative, [p] { p->OpenFriends(); });
    // The own profile's coins lead on to coins to cash, in the challenge button's place.
    panel.redeemButton =
        &ui::Button(root, "OpenRedeemPanel", "COINS TO CASH", {0, -830}, {700, 130},
                    ui::Palette::Primary, [p] { p->OpenRedeemPanel(); });
    ui::Panel(*panel.redeemButton, "coinIcon", {-290, 0}, {72, 72}, ui::Palette::OnDark)
        .visual.sprite = std::string(Sprites::Coin);
    // It sits at the same place as the challenge button. The two profile paths show one and hide
    // the other, so the buttons do not overlap on screen.
    panel.redeemButton->SetActive(false);

    // The back key does what the back button does (a friend's profile returns to the list).
    common.back->SetPanel(BackButtonManager::ScreenType::profile, &root);
    // Bound to OnBackKey and not to the button's handler, which would play the tap sound.
    common.back->SetAction(BackButtonManager::ScreenType::profile, [p] { p->OnBackKey(); });
    AddScreen(common, panel);
    return panel;
}
