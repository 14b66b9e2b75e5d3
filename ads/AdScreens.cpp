// Layout and wiring of the advertising screens.
#include "ads/AdScreens.h"

#include "ads/AdRewardPanel.h"
#include "ads/AdmobDemo.h"
#include "ads/AdsPost.h"
#include "ads/CustomAdImagesManager.h"
#include "ads/CustomAdsManager.h"
#include "ads/InterstatialAdsRevised.h"
#include "ads/NetworkAdScreen.h"
#include "ads/NoAdsPopUp.h"
#include "ads/NoAdsWithLowInternet.h"
#include "ads/OwnBackKey.h"
#include "ads/PlayRewardAds.h"
#include "ads/RewardedVideoAdManager.h"
#include "ads/VideoPausePopup.h"
#include "platform/Input.h"
#include "session/AudioManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

using Type = BackButtonManager::ScreenType;

// Builds the node trees of the ad screens and connects their buttons and back keys to the
// components that act on them. Each builder creates a node, adds the component, then stores child
// nodes in its public pointers, and the click handlers keep references to that component.
// BuildAdScreens puts the per-scene screens together in dependency order, while CreateAdPlayers
// sets up the network players once. The returned pointers do not own anything; the node tree does.
qv::Node& CloseCross(qv::Node& parent, const char* name, qv::Vec2 at) {
    qv::Node& b = ui::Button(parent, name, "", at, {110, 110}, {0, 0, 0, 170});
    b.visual.cornerRadius = 55;
    qv::Node& icon = b.Add("icon");
    icon.size = {60, 60};
    icon.visual.sprite = std::string(Sprites::Close);
    icon.visual.color = ui::Palette::OnDark;
    return b;
}

// Screen must be a component with a public Exit(), as the two no-advert popups are through their
// common base. The button's handler holds a reference to the component, which sits on the same
// popup and so lasts as long as the button.
template <class Screen>
Screen& MessagePopup(qv::Node& popups, CommonScreens& common, const char* name, const char* title,
                     const char* message) {
    qv::Node& popup = ui::Popup(popups, name, {860, 600}, title);
    qv::Node& card = ui::CardOf(popup);
    auto& screen = popup.AddComponent<Screen>();
    ui::Label(card, "message", message, {0, 30}, {760, 200}, 40, ui::Palette::InkSoft);
    ui::Button(card, "Exit", "OK", {0, -200}, {360, 120}, ui::Palette::Primary,
               [&screen] { screen.Exit(); });
    AddScreen(common, screen);
    return screen;
}

qv::Node& BuildAdsPost(qv::Node& popups) {
    qv::Node& popup = ui::Popup(popups, "AdsPost", {880, 760}, "Advertise with us");
    qv::Node& card = ui::CardOf(popup);
    auto& post = popup.AddComponent<AdsPost>();
    ui::Label(card, "message", "Your game or app here?\nReach thousands of word lovers.", {0, 150},
              {780, 150}, 40, ui::Palette::InkSoft);
    ui::Button(card, "SendGmail", "Write to us", {0, -20}, {560, 120}, ui::Palette::Secondary,
               [&post] { post.SendGmail(); });
    ui::Button(card, "SendDialer", "Call us", {0, -160}, {560, 120}, ui::Palette::Positive,
               [&post] { post.SendDialer(); });
    ui::Button(card, "ExitPanel", "Not now", {0, -290}, {360, 100}, ui::Palette::Disabled,
               [&post] { post.ExitPanel(); });
    // The panel is a plain component and not a BaseUIScreen, so it is not added to the common
    // screens and brings its own back-key handler, which does the same as "Not now".
    popup.AddComponent<OwnBackKey>().onBack = [&post] { post.ExitPanel(); };
    return popup;
}

// The player sits on the root, and only the panel below it is switched on and off. It can
// therefore prepare a picture while nothing is visible yet. The post panel must already exist,
// since Exit opens it through the stored pointer.
CustomAdImagesManager& BuildImagePlayer(qv::Node& popups, qv::Node& post) {
    qv::Node& root = popups.Add("CustomAdImageManager");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& player = root.AddComponent<CustomAdImagesManager>();
    qv::Node& panel = ui::Panel(root, "imageAdPanel", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight},
                                {10, 14, 30, 235});
    // Taps beside the picture stop at this panel and do not reach the scene behind it.
    panel.blocksPointer = true;
    panel.SetActive(false);
    // The picture is itself the link button. Its top edge lies at -20 + 750 = 730 and the lower
    // edge of the close cross at 850 - 55 = 795, so a tap on the cross cannot open the link.
    qv::Node& picture = ui::Button(panel, "OpenUrl", "", {0, -20}, {1000, 1500}, qv::Color::White(),
                                   [&player] { player.OpenUrl(); });
    picture.visual.cornerRadius = 0;
    ui::Label(panel, "adLabel", "Ad", {-470, 860}, {100, 60}, 34, ui::Palette::OnDark);
    player.adImagege = &picture;
    player.imageAdPanel = &panel;
    // CloseCross leaves the button without an action; the next line gives it one. The player keeps
    // the pointer because it makes the button unusable until a picture is up.
    player.exitButton = &CloseCross(panel, "Exit", {450, 850});
    player.exitButton->control.onClick = [&player] { player.Exit(); };
    player.postAdPanel = &post;
    return player;
}

CustomAdsManager& BuildVideoPlayer(qv::Node& popups, CommonScreens& common) {
    qv::Node& root = popups.Add("CustomAdVideoManager");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& player = root.AddComponent<CustomAdsManager>();
    qv::Node& back =
        ui::Panel(root, "backImage", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight}, {0, 0, 0, 255});
    back.blocksPointer = true;
    back.SetActive(false);
    // The video surface, the label and the close button are all children of the black background,
    // so switching that one node hides or shows the whole player.
    qv::Node& surface = back.Add("rawImage");
    surface.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    surface.visual.color = qv::Color::White();
    surface.visual.preserveAspect = true;
    ui::Label(back, "adLabel", "Ad", {-470, 860}, {100, 60}, 34, ui::Palette::OnDark);
    player.backImage = &back;
    player.rawImage = &surface;
    player.exitButton = &CloseCross(back, "Exit", {450, 850});
    player.exitButton->control.onClick = [&player] { player.Exit(); };

    qv::Node& popup = ui::Popup(popups, "VideoPausePopup", {860, 640}, "Leave the video?");
    qv::Node& card = ui::CardOf(popup);
    auto& pause = popup.AddComponent<VideoPausePopup>();
    ui::Label(card, "message", "Watch it to the end to get your reward.", {0, 60}, {760, 150}, 40,
              ui::Palette::InkSoft);
    // The pause question has no logic of its own here: its buttons and its back key call the
    // player, which holds the playback state. The back key counts as "Keep watching", so a stray
    // press does not give up the reward.
    ui::Button(card, "Resume", "Keep watching", {0, -90}, {560, 120}, ui::Palette::Positive,
               [&player] { player.Resume(); });
    ui::Button(card, "SkipWithExitButton", "Leave", {0, -230}, {360, 100}, ui::Palette::Disabled,
               [&player] {
                   PlayTapSound();
                   player.SkipWithExitButton();
               });
    popup.AddComponent<OwnBackKey>().onBack = [&player] { player.Resume(); };
    AddScreen(common, pause);
    player.pausePopup = &pause;
    // Closing early by the back key asks as the close button does.
    back.AddComponent<OwnBackKey>().onBack = [&player, &pause] {
        // While the question is open the back key belongs to the popup's own handler; without this
        // test one press could both resume the video and ask again. The second test ignores the
        // key as long as the close button is not showing.
        if (!pause.IsScreenEnabled() && player.exitButton && player.exitButton->activeSelf())
            player.Exit();
    };
    return player;
}

}  // namespace

// common.back must be set before this call, because the popups' panels are registered on it
// without a check.
AdScreens BuildAdScreens(qv::Node& popups, CommonScreens& common) {
    AdScreens ads;
    ads.reward = &BuildAdRewardPanel(popups, common);
    auto& none = MessagePopup<NoAdsPopUp>(popups, common, "NoAdsPopUp", "No video right now",
                                          "There is no video to watch at the moment.\nPlease "
                                          "try again later.");
    // This ties the screen type to its node. The component is inside the popup's node, so node()
    // is the popup root that has to be shown or hidden.
    common.back->SetPanel(Type::noAddPanel, &none.node());
    auto& weak = MessagePopup<NoAdsWithLowInternet>(
        popups, common, "NoAdsWithLowInternet", "Weak connection",
        "Your connection is too weak to load the video.\nPlease try again on a better one.");
    common.back->SetPanel(Type::noAdsLowInternet, &weak.node());
    // Built before the image player, which needs its node.
    qv::Node& post = BuildAdsPost(popups);
    ads.images = &BuildImagePlayer(popups, post);
    ads.videos = &BuildVideoPlayer(popups, common);
    return ads;
}

// Each player gets a node of its own. This matters for duplicates: AdmobDemo destroys its whole
// node when another instance is already registered, and on a shared node that would take the other
// players with it.
void CreateAdPlayers(qv::Node& persistentRoot) {
    persistentRoot.Add("RewardedVideoAdManager").AddComponent<RewardedVideoAdManager>();
    persistentRoot.Add("PlayRewardAds").AddComponent<PlayRewardAds>();
    persistentRoot.Add("AdmobDemo").AddComponent<AdmobDemo>();
    persistentRoot.Add("InterstatialAdsRevised").AddComponent<InterstatialAdsRevised>();
    BuildNetworkAdScreen(persistentRoot);
}
