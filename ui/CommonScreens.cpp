// Shared popups of every scene.
#include "ui/CommonScreens.h"

#include "platform/Input.h"
#include "ui/LoadingPanel.h"
#include "ui/NoConnectionManager.h"
#include "ui/NoInternetPopUp.h"
#include "ui/Widgets.h"

namespace {

// Builds the two managers and three popups that scenes share. BuildCommonScreens puts the managers
// on the root, then builds each popup's nodes hidden on the overlay, attaches the component that
// drives them and lists it through AddScreen, which is where the screen manager looks screens up.
// Close buttons are wired here to their components. A scene adds its own screens afterwards and
// calls RaiseOverlay last.
qv::Node& BuildLoadingPanel(qv::Node& parent) {
    qv::Node& root = parent.Add("LoadingPanel");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    root.visual.color = ui::Palette::Dim;
    root.blocksPointer = true;
    root.SetActive(false);
    // LoadingPanel::Update finds this child by the name "spinner" to turn it, so both must change
    // together.
    qv::Node& spinner = ui::Panel(root, "spinner", {0, 60}, {120, 120}, ui::Palette::Primary, 30);
    spinner.visual.outlineColor = ui::Palette::OnDark;
    spinner.visual.outlineWidth = 10;
    ui::Label(root, "loadingText", "Loading...", {0, -80}, {600, 80}, 50, ui::Palette::OnDark);
    return root;
}

qv::Node& BuildNoInternet(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "NoInternetPopUp", {860, 620}, "No connection");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message",
              "We could not reach the Quorvelle server. Check your connection and try again.",
              {0, 40}, {760, 220}, 40, ui::Palette::InkSoft);
    ui::Button(card, "OnCloseClick", "OK", {0, -210}, {360, 120});
    return popup;
}

qv::Node& BuildNoConnection(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "NoConnectionManager", {860, 560}, "You are offline");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message", "This needs an internet connection.", {0, 30}, {760, 160}, 42,
              ui::Palette::InkSoft);
    ui::Button(card, "OnCloseClick", "OK", {0, -180}, {360, 120});
    return popup;
}

}  // namespace

// The managers and the overlay must exist before the first popup, because AddScreen and the popup
// builders use them through `common`.
CommonScreens BuildCommonScreens(qv::Node& root) {
    CommonScreens common;
    common.screens = &root.AddComponent<ScreenManager>();
    common.back = &root.AddComponent<BackButtonManager>();
    common.overlay = &root.Add("overlay");
    common.overlay->size = {qv::kCanvasWidth, qv::kCanvasHeight};

    qv::Node& loadingNode = BuildLoadingPanel(*common.overlay);
    AddScreen(common, loadingNode.AddComponent<LoadingPanel>());

    qv::Node& noInternetNode = BuildNoInternet(*common.overlay);
    auto& noInternet = noInternetNode.AddComponent<NoInternetPopUp>();
    // The button is looked up by the name BuildNoInternet gave it. The handler keeps a reference
    // to the component, which sits on the same popup as the button.
    noInternetNode.Find("OnCloseClick")->control.onClick = [&noInternet] {
        noInternet.OnCloseClick();
    };
    AddScreen(common, noInternet);

    qv::Node& noConnectionNode = BuildNoConnection(*common.overlay);
    auto& noConnection = noConnectionNode.AddComponent<NoConnectionManager>();
    noConnectionNode.Find("OnCloseClick")->control.onClick = [&noConnection] {
        noConnection.OnCloseClick();
    };
    AddScreen(common, noConnection);
    // NoConnectionManager registers this type while enabled; the panel set here is what the
    // standard back-key action then hides.
    common.back->SetPanel(BackButtonManager::ScreenType::noConnection, &noConnectionNode);
    return common;
}

// Keeps only the address, so the screen must outlive its entry. Duplicates are not checked, and
// lookups return the first match in this order.
void AddScreen(CommonScreens& common, BaseUIScreen& screen) {
    common.screens->uiScreens.push_back(&screen);
}

// Screens added under the root after the overlay would come later among its siblings, so this
// belongs after the last of them.
void RaiseOverlay(CommonScreens& common) {
    common.overlay->SetAsLastSibling();
}
