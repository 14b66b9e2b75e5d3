// Guest and social login.
#include "accounts/LoginPanel.h"

#include "accounts/FbScript.h"
#include "accounts/UserSession.h"
#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "session/AudioManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Without a ScreenManager this does nothing, so the failure callbacks below can call it without a
// check of their own.
void ShowNoInternet() {
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen<NoInternetPopUp>();
}

void ShowHome() {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("HomePanel");
}

// A null node is skipped, so the handlers also work while the builder has not yet filled in the
// panel's node pointers.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// A failure callback that acts once: an unreachable server is reported twice (probe and call).
FailureCallback Once(std::function<void(BadRequestType)> act) {
    // The flag lives on the heap because a std::function may be copied: all copies share it, so
    // whichever copy is called first uses up the one run.
    auto done = std::make_shared<bool>(false);
    return [done, act = std::move(act)](BadRequestType kind) {
        if (*done) return;
        *done = true;
        act(kind);
    };
}

}  // namespace

// The pending callbacks hold their own copy of the alive_ pointer, so they can still read the flag
// once the panel is gone. Any callback that uses a member has to test it first.
void LoginPanel::OnDestroy() {
    *alive_ = false;
}

void LoginPanel::OnScreenEnabled() {
    SetShown(noConnection, false);
    SetShown(cancelledNote, false);
    SetShown(instructionPanel, false);
}

void LoginPanel::LoggingAsGuest() {
    PlayTapSound();
    SetShown(instructionPanel, true);
}

void LoginPanel::CloseInstruction() {
    PlayTapSound();
    SetShown(instructionPanel, false);
}

void LoginPanel::OnClick(int index) {
    if (index != FACEBOOK_LOGIN && index != GUEST_LOGIN) return;
    // Closed directly and not through CloseInstruction, which would play a second tap sound for
    // the same tap.
    if (instructionPanel && instructionPanel->activeSelf()) instructionPanel->SetActive(false);
    PlayTapSound();
    BeginLogin(index);
}

void LoginPanel::BeginLogin(int index) {
    // Checked again because other screens call this without going through OnClick. An unknown
    // index must stop here: past this point anything but GUEST_LOGIN is treated as the social
    // login.
    if (index != FACEBOOK_LOGIN && index != GUEST_LOGIN) return;
    SetShown(noConnection, false);
    SetShown(cancelledNote, false);
    ShowLoadingPanel();
    auto alive = alive_;
    // The login waits for the probe's answer. An unreachable server ends the attempt with the
    // message inside the panel, and no login request goes out.
    ConnectionManager::Get().CheckConnection([this, alive, index](bool reachable) {
        if (!*alive) return;
        if (!reachable) {
            HideLoadingPanel();
            SetShown(noConnection, true);
            return;
        }
        ShowLoadingPanel();
        if (index == GUEST_LOGIN) {
            GuestUserLogin();
            // The guest branch ends here, so the music step below belongs to the social login
            // alone.
            return;
        }
        DoFbLogin();
        // Home unmutes the music when it is shown.
        if (Prefs::Get(PrefKeys::MusicState) == 1)
            if (AudioManager* audio = AudioManager::Instance()) audio->SetMusic(false);
    });
}

// ------------------------------------------------------------------------------------ guest

void LoginPanel::GuestUserLogin() {
    auto alive = alive_;
    RestApiMethods::getInstance().GetUserLogin(
        _guestLoginType, engine().device().UniqueIdentifier(), Once([](BadRequestType kind) {
            qv::Log("guest login failed: " + std::to_string(kind.value()));
            ShowNoInternet();
            HideLoadingPanel();
        }),
        [this, alive](const UserLoginResponse& login) {
            // One id is stored as text under two keys, userId and user_id: a login.user_id of 42
            // becomes "42" in both.
            const std::string id = std::to_string(login.user_id);
            Prefs::Set(PrefKeys::guestUser, "Guest");
            Prefs::Set(PrefKeys::userId, id);
            Prefs::Set(PrefKeys::accessToken, login.access_token);
            Prefs::Set(PrefKeys::user_id, id);
            // The session is stored before this test on purpose: a login that succeeded is kept
            // even if the panel has gone meanwhile, and just the steps that need the panel are
            // dropped.
            if (*alive) GuestDetails();
        });
}

void LoginPanel::GuestDetails() {
    auto alive = alive_;
    // Taken before the request goes out and handed to ApplyUserDetail with the answer, so it marks
    // when the balance was asked for and not when it arrived. Taking it inside the callback would
    // lose that.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        Once([](BadRequestType kind) {
            qv::Log("guest details failed: " + std::to_string(kind.value()));
            ShowNoInternet();
            HideLoadingPanel();
        }),
        [this, alive, sent](const UserGetDetailResponse& detail) {
            // Applied whether or not the panel still exists, since the player's record does not
            // depend on it.
            UserSession::ApplyUserDetail(detail, sent);
            if (*alive) FinishLogin(/*failureShowsPopup=*/false);
        });
}

// Registers the push token; a successful answer ends the login on the home screen.
void LoginPanel::FinishLogin(bool failureShowsPopup) {
    auto alive = alive_;
    UserSession::SendPushToken(Once([failureShowsPopup](BadRequestType kind) {
                                   qv::Log("push token not sent: " + std::to_string(kind.value()));
                                   if (!failureShowsPopup) return;
                                   ShowNoInternet();
                                   HideLoadingPanel();
                               }),
                               [this, alive](const std::string& answer) {
                                   // The alive test comes first because Deactivate below is a call
                                   // on the panel. The answer's text is checked as well, as an
                                   // answer that arrives can still report a refusal.
                                   if (!*alive || !UserSession::IsSuccessAnswer(answer)) return;
                                   Deactivate();
                                   HideLoadingPanel();
                                   ShowHome();
                               });
}

// ----------------------------------------------------------------------------------- social

void LoginPanel::DoFbLogin() {
    FbScript* fb = FbScript::fbController();
    if (!fb) {
        qv::Log("social login: no social controller");
        ShowNoInternet();
        HideLoadingPanel();
        return;
    }
    auto alive = alive_;
    // The controller is captured along with the panel because its lastLoginCancelled tells a
    // cancelled sign-in from a failed one once the answer is in.
    fb->FbLogin({"public_profile"}, [this, alive, fb](bool ok) {
        if (!*alive) return;
        if (!ok) {
            HideLoadingPanel();
            // A sign-in the player cancelled is no connection fault: the screen says so, and
            // the choice of log-in is there again.
            if (fb->lastLoginCancelled)
                SetShown(cancelledNote, true);
            else
                ShowNoInternet();
            return;
        }
        SocialLogin();
    });
}

void LoginPanel::SocialLogin() {
    // Removed before the request and not on its success, so the guest mark is gone while the
    // social login is still under way.
    Prefs::Delete(PrefKeys::guestUser);
    auto alive = alive_;
    // The name and token are read from the preferences at this moment, so they must be stored
    // before SocialLogin is called. DoFbLogin calls it after a successful sign-in.
    RestApiMethods::getInstance().UserFacebookLogin(
        _facebookLoginType, Prefs::Get(PrefKeys::UserName), Prefs::Get(PrefKeys::fbAccessToken),
        Once([](BadRequestType kind) {
            qv::Log("social login failed: " + std::to_string(kind.value()));
            HideLoadingPanel();
            ShowNoInternet();
        }),
        [this, alive](const UserLoginResponse& login) {
            Prefs::Set(PrefKeys::userId, std::to_string(login.user_id));
            Prefs::Set(PrefKeys::accessToken, login.access_token);
            Prefs::Set(PrefKeys::isFacebookLoggedIn, 1);
            // As with the guest login, the session is stored first and the panel tested
            // afterwards.
            if (!*alive) return;
            SocialDetails(login.user_id);
            const FbScript* fb = FbScript::fbController();
            // Sent without waiting for the details request started above; the login goes on to the
            // home screen whatever becomes of the picture. Without a controller the picture is an
            // empty string, which UserUpdateFbProfile drops. The two empty arguments are its
            // unused callbacks.
            UserUpdateFbProfile(Prefs::Get(PrefKeys::UserName), Prefs::Get(PrefKeys::fbAccessToken),
                                fb ? fb->profilePic : std::string(), {}, {});
        });
}

void LoginPanel::SocialDetails(std::int32_t loginUserId) {
    auto alive = alive_;
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        Once([](BadRequestType kind) {
            qv::Log("social details failed: " + std::to_string(kind.value()));
            HideLoadingPanel();
        }),
        [this, alive, loginUserId, sent](const UserGetDetailResponse& detail) {
            // Three keys differ only in spelling: userId was written at login, userID takes the id
            // from the details record, and user_id below takes the login's id. Mixing them up
            // still compiles if the value types agree.
            Prefs::Set(PrefKeys::userID, detail.userId);
            UserSession::ApplyUserDetail(detail, sent);
            // Written after ApplyUserDetail, so the login's id is the value that stands. The guest
            // path writes this key earlier, together with the session.
            Prefs::Set(PrefKeys::user_id, std::to_string(loginUserId));
            if (*alive) FinishLogin(/*failureShowsPopup=*/true);
        });
}

void LoginPanel::UserUpdateFbProfile(const std::string& userName, const std::string& fbAccToken,
                                     const std::string& profilePic, FailureCallback,
                                     std::function<void(const std::string&)>) {
    if (profilePic.empty()) return;
    RestApiMethods::getInstance().UploadProfilePicture(userName, fbAccToken, profilePic);
}

// ----------------------------------------------------------------------------------- layout

LoginPanel& BuildLoginPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = parent.Add("LoginPanel");
    root.size = {1080, 1920};
    root.visual.color = ui::Palette::Background;
    root.blocksPointer = true;
    auto& panel = root.AddComponent<LoginPanel>();

    constexpr std::string_view kTitle = "QUORVELLE";
    for (size_t i = 0; i < kTitle.size(); ++i) {
        // Tiles are 110 apart and 104 wide, which leaves a gap of 6. With nine letters x runs from
        // -440 through 0 for the fifth to 440 for the last, so the row is centred. A title of n
        // letters would have to start at -55 * (n - 1).
        qv::Node& tile = ui::Panel(root, "titleTile" + std::to_string(i),
                                   {-440.0f + 110.0f * static_cast<float>(i), 520}, {104, 104},
                                   qv::Color::White());
        tile.visual.sprite = Sprites::Letter("theme1", kTitle[i]);
    }
    ui::Label(root, "subtitle", "CROSSWORD", {0, 400}, {800, 90}, 60, ui::Palette::Primary)
        .text.bold = true;
    ui::Label(root, "welcome", "Fill the board, learn new words, and challenge your friends.",
              {0, 200}, {900, 160}, 46, ui::Palette::OnDark);

    // The number in the node name repeats the index the button passes: 0 for FACEBOOK_LOGIN, 1 for
    // GUEST_LOGIN. Change the two together.
    ui::Button(root, "OnClick:0", "LOG IN WITH FACEBOOK", {0, -60}, {800, 150},
               ui::Palette::Secondary, [&panel] { panel.OnClick(LoginPanel::FACEBOOK_LOGIN); });
    ui::Button(root, "OnClick:1", "PLAY AS GUEST", {0, -250}, {800, 150}, ui::Palette::Primary,
               [&panel] { panel.OnClick(LoginPanel::GUEST_LOGIN); });
    qv::Node& about = ui::Button(root, "LoggingAsGuest", "What is a guest?", {0, -400}, {520, 90},
                                 qv::Color::Clear(), [&panel] { panel.LoggingAsGuest(); });
    // The button's background is clear, so its text has to stand out against the screen by itself.
    about.text.color = ui::Palette::OnDark;
    about.text.bold = false;

    qv::Node& offline =
        ui::Panel(root, "noConnection", {0, -580}, {900, 130}, ui::Palette::Negative, 30);
    ui::Label(offline, "noConnectionText", "You are offline. Check your connection and try again.",
              {0, 0}, {840, 110}, 40, ui::Palette::OnDark);
    offline.SetActive(false);
    panel.noConnection = &offline;
    // Same place and size as the offline message. They do not cover each other because BeginLogin
    // hides both and an attempt ends in at most one of them.
    qv::Node& cancelled =
        ui::Panel(root, "cancelledNote", {0, -580}, {900, 130}, {18, 26, 52, 255}, 30);
    ui::Label(cancelled, "cancelledText",
              "Sign-in cancelled. Log in with Facebook, or play as a guest.", {0, 0}, {840, 110},
              40, ui::Palette::OnDark);
    cancelled.SetActive(false);
    panel.cancelledNote = &cancelled;

    qv::Node& info = ui::Popup(root, "instructionPanel", {880, 760}, "Playing as a guest");
    qv::Node& card = ui::CardOf(info);
    ui::Label(card, "instructionText",
              "As a guest you play on this device only and sign in again at every start.\n\n"
              "Log in with Facebook to keep your session and to challenge your friends.",
              {0, 20}, {800, 360}, 40, ui::Palette::InkSoft);
    ui::Button(card, "CloseInstruction", "GOT IT", {0, -280}, {360, 120}, ui::Palette::Primary,
               [&panel] { panel.CloseInstruction(); });
    panel.instructionPanel = &info;

    // Registered last, when the three node pointers that OnScreenEnabled works on are set.
    AddScreen(common, panel);
    return panel;
}
