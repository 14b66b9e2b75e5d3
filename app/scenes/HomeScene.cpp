// The "Home" scene: the start-up (loader, loading overlay, login screen) and the home screen with
// its panels (friends, profile, share, settings, resume, daily bonus, coin shortage, social-login
// question, exit confirmation) and the challenge screens (wager, difficulty, the invitations on
// the friends panel, the inbox, the banner and its result). Screens are stacked bottom to top:
// home, friends, profile, settings, login; popups lie above them, the challenge banner and its
// popups above those, and the shared busy and connection popups above everything.
#include "accounts/FacebookConfirmationPopup.h"
#include "accounts/FriendChallenge.h"
#include "accounts/FriendListPanel.h"
#include "accounts/LoginPanel.h"
#include "accounts/NativeShareHandler.h"
#include "accounts/ProfilePanel.h"
#include "accounts/StartLoader.h"
#include "ads/AdScreens.h"
#include "ads/RewardedVideoHandler.h"
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "challenges/ButtonChallenge.h"
#include "challenges/ChallengeDifficultyPanel.h"
#include "challenges/ChallengeInbox.h"
#include "challenges/ChallengeScreenHandler.h"
#include "challenges/CheckRequests.h"
#include "challenges/RandomPlayerController.h"
#include "challenges/WagerPanel.h"
#include "challenges/notificationPanel.h"
#include "coins/CoinCredit.h"
#include "coins/IAPPanel.h"
#include "coins/InsufficientPanel.h"
#include "coins/PaytmSuccess.h"
#include "coins/RedeemPanel.h"
#include "coins/WatchAdsSuccessful.h"
#include "crossword/ReturnFromTutorial.h"
#include "platform/Node.h"
#include "session/FirstSceneController.h"
#include "session/GameManager.h"
#include "session/HomeController.h"
#include "session/HomePanel.h"
#include "session/LoadingScene.h"
#include "session/NoticePopUp.h"
#include "session/PreviousSelectionScreen.h"
#include "session/SettingsScreen.h"
#include "session/StartScript.h"
#include "session/ThemeController.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

namespace {

using Type = BackButtonManager::ScreenType;

// The start-up loading overlay: the name of the game, a tip and a progress bar.
qv::Node& BuildLoadingScene(qv::Node& parent) {
    qv::Node& root = parent.Add("LoadingScene");
    root.size = {1080, 1920};
    root.visual.color = ui::Palette::Background;
    root.blocksPointer = true;
    root.SetActive(false);
    ui::Label(root, "title", "QUORVELLE", {0, 300}, {900, 160}, 110, ui::Palette::OnDark)
        .text.bold = true;
    ui::Label(root, "subtitle", "CROSSWORD", {0, 180}, {800, 90}, 56, ui::Palette::Primary)
        .text.bold = true;
    qv::Node& tips = ui::Label(root, "tips", "", {0, -380}, {900, 200}, 42, ui::Palette::OnDark);
    qv::Node& track = ui::Panel(root, "loaderTrack", {0, -600}, {820, 48}, {18, 26, 52, 255}, 24);
    qv::Node& bar = ui::Panel(track, "loader", {0, 0}, {820, 48}, ui::Palette::Primary, 24);
    bar.visual.fillAmount = 0;
    auto& loading = root.AddComponent<LoadingScene>();
    loading.loader = &bar;
    loading.tips = &tips;
    loading.parentObject = &root;
    return root;
}

qv::Node& BuildExitPanel(qv::Node& parent, HomeController& controller) {
    qv::Node& popup = ui::Popup(parent, "exitPanel", {860, 600}, "Leave Quorvelle?");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message", "ARE YOU SURE YOU WANT TO EXIT QUORVELLE?", {0, 30}, {760, 150}, 40,
              ui::Palette::InkSoft);
    ui::Button(card, "ExitGame", "YES", {-190, -190}, {320, 120}, ui::Palette::Negative,
               [&controller] { controller.ExitGame(); });
    ui::Button(card, "CancelExit", "NO", {190, -190}, {320, 120}, ui::Palette::Positive,
               [&controller] { controller.CancelExit(); });
    return popup;
}

// Where a challenge against a chosen friend begins: the friend rows and a friend's profile call
// this once GameManager names the friend.
bool OpenWagerPanel(WagerPanel& wager) {
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return false;
    screens->ActivateScreen(wager);
    return true;
}

// The challenge parts of the home screen: the glow of the challenge and inbox buttons while an
// invitation is open, and the challenge button of a player without a social login.
void AddChallengeButtons(HomeScreenParts& home) {
    HomePanel& panel = *home.panel;
    qv::Node& root = panel.node();
    for (qv::Node* button : {panel.challengeBtn, root.Find("OnClick:4")}) {
        if (!button || !button->parent()) continue;
        // A halo behind the button, drawn before it.
        qv::Node& glow =
            ui::Panel(*button->parent(), "glowObject:" + button->name(), button->localPosition,
                      {button->size.x + 30, button->size.y + 30}, {255, 214, 92, 240},
                      button->visual.cornerRadius + 15);
        glow.SetSiblingIndex(button->SiblingIndex());
        glow.SetActive(false);
        panel.KeepWith(glow, *button);  // where Home's menu puts its button
        button->AddComponent<ChallengeScreenHandler>().glowObject = &glow;
    }
    if (!panel.challengeBtn) return;
    // In the menu beside the challenge button, taking its row when it is shown instead.
    qv::Node& guest = ui::Button(*panel.challengeBtn->parent(), "ButtonChallenge",
                                 "CHALLENGE A FRIEND", panel.challengeBtn->localPosition,
                                 panel.challengeBtn->size, ui::Palette::Negative);
    guest.SetSiblingIndex(panel.challengeBtn->SiblingIndex() + 1);
    guest.AddComponent<ButtonChallenge>();
    guest.SetActive(false);
    panel.guestChallengeBtn = &guest;
    panel.LayOutMenu();
}

// The friends panel's challenge parts: the open invitations above the friends, and a random
// opponent beside the invitation to share.
void AddChallengesToFriends(FriendListPanel& friends) {
    qv::Node& root = friends.node();
    BuildCheckRequests(root, friends.ParentPanel);
    if (qv::Node* invite = root.Find("OnInviteClick")) {
        invite->size.x = 500;
        invite->localPosition.x = -265;
        if (qv::Node* icon = invite->Find("icon")) icon->localPosition.x = -185;
        if (qv::Node* caption = invite->Find("caption")) {
            caption->localPosition.x = 40;
            caption->size.x = 340;
        }
        BuildRandomPlayerButton(root, {265, invite->localPosition.y}, {500, invite->size.y});
    }
}

}  // namespace

void BuildHomeScene(qv::Node& root) {
    // No challenge game goes on at Home: one left without an end of its own (the connection
    // popup's close goes Home from the board) ends here, so that the library does not take it up.
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = false;
    gm.ChallengeID = 0;
    CommonScreens common = BuildCommonScreens(root);
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    // The second theme darkens the scene with this layer; the first leaves it clear.
    ui::Panel(root, "foreground", {0, 0}, {1080, 1920}, {8, 10, 18, 255});
    auto& theme = root.Add("ThemeController").AddComponent<ThemeController>();
    theme.frontImage = root.Find("foreground");
    root.Add("CoinCredit").AddComponent<CoinCredit>();

    auto& controller = root.Add("HomeController").AddComponent<HomeController>();
    qv::Node& popups = *common.overlay;
    HomeScreenParts home = BuildHomePanel(root, popups, common, controller);
    FriendListPanel& friends = BuildFriendListPanel(root, common);
    ProfilePanel& profile = BuildProfilePanel(root, common);
    SettingsScreen& settings = BuildSettingsScreen(root, common);
    BuildLoginPanel(root, common);

    StartLoader& loader = BuildStartLoader(popups, common);
    qv::Node& loadingScene = BuildLoadingScene(popups);
    WatchAdsSuccessful& daily = BuildWatchAdsSuccessful(popups, common);
    (void)daily;
    BuildInsufficientPanel(popups, common);
    FacebookConfirmationPopup& social = BuildFacebookConfirmationPopup(popups, common);
    NativeShareHandler& share = BuildNativeShareHandler(popups, common);
    WagerPanel& wager = BuildWagerPanel(popups, common);
    friends.openWagerPanel = [&wager] { return OpenWagerPanel(wager); };
    profile.openWagerPanel = friends.openWagerPanel;
    BuildChallengeDifficultyPanel(popups, common);
    AddChallengeButtons(home);
    AddChallengesToFriends(friends);
    PreviousSelectionScreen& resume = BuildPreviousSelectionScreen(popups);
    home.panel->resumePanel = &resume.node();
    qv::Node& exitPanel = BuildExitPanel(popups, controller);
    common.back->SetPanel(Type::onexit, &exitPanel);
    NoticePopUp& notice = BuildNoticePopUp(popups, common);
    // The resume panel, the social-login question and the share panel close by the same entry;
    // only one of them can be open at a time. A notice lies above them and closes first.
    common.back->SetAction(Type::confirmationPop, [&resume, &social, &share, &notice] {
        if (notice.IsScreenEnabled()) {
            notice.Close();
            return;
        }
        if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(Type::confirmationPop);
        if (resume.node().activeSelf()) resume.node().SetActive(false);
        if (social.IsScreenEnabled()) social.Deactivate();
        if (share.IsScreenEnabled()) share.Deactivate();
        GameManager::Main().openedPanels = false;
    });

    controller.settingScreen = &settings.node();
    controller.exitPanel = &exitPanel;
    controller.home = home.panel;
    if (BaseUIScreen* offline = common.screens->GetScreen("NoConnectionManager"))
        controller.noConnectionScreen = &offline->node();

    auto& first = root.Add("FirstSceneController").AddComponent<FirstSceneController>();
    first.rewardAds = home.rewardAds;
    // The free-coins icon plays a video for coins; it rests once the coins are credited.
    auto& videos = home.panel->node().AddComponent<RewardedVideoHandler>();
    videos.rewardAds = home.rewardAds;
    home.rewardAds->control.onClick = [&videos] { videos.OnVideoButtonPressed(); };
    BuildAdScreens(popups, common);

    auto& start = root.Add("StartScript").AddComponent<StartScript>();
    start.loader = &loader.node();
    start.loadingScene = &loadingScene;
    // After the home screen is up: back from a tutorial started in Settings, Settings reopens.
    root.Add("ReturnFromTutorial").AddComponent<ReturnFromTutorial>().settingsScreen = &settings;

    // The coin store (the store button, the shortage links) and coins to cash (from the settings).
    BuildIAPPanel(popups, common);
    BuildRedeemPanel(popups, common);
    BuildPaytmSuccess(popups, common);

    ChallengeInbox inbox = BuildChallengeInbox(popups, common);
    BuildNotificationPanel(popups, common, *inbox.results);
    RaiseChallengeInbox(inbox);

    BuildHandleAuth(popups, common);
    // The shared popups stay above this scene's own: busy overlay, then the connection popups.
    for (std::string_view name :
         {"LoadingPanel", "NoConnectionManager", "NoInternetPopUp", "HandleAuth"})
        if (qv::Node* n = popups.Find(name)) n->SetAsLastSibling();
    RaiseOverlay(common);
}
