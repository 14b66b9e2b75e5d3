// A scene of plain controls for the scenario runner's tests: a counter button, a toggle, two
// buttons of the same name under different parents, a popup that covers a button, a back-key panel.
#include "app/sim/SimTestScene.h"

#include "platform/Engine.h"
#include "ui/BackButtonManager.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

namespace {

// Builds a fixed set of controls whose effects a script can observe: a number that counts taps, a
// switch, a name shared by two buttons, and a popup tied to the back manager. State lives in the
// nodes themselves, which the button callbacks capture by reference. Opening and closing the popup
// each change both its active flag and its entry in the back manager, so the two stay in step.
void Build(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    qv::Node& counter =
        ui::Label(root, "counter", "0", {0, 700}, {600, 120}, 80, ui::Palette::OnDark);
    // The label text is the counter: "0" becomes "1" on the first tap. std::stoi throws on text
    // that isn't a number, so keep the label numeric.
    ui::Button(root, "OnClick:1", "Count", {0, 500}, {400, 130}, ui::Palette::Primary, [&counter] {
        counter.text.value = std::to_string(std::stoi(counter.text.value) + 1);
    });
    ui::Toggle(root, "soundButton", "Sound", {0, 300}, true);
    // Only the parent tells the two okButton nodes apart, as in "first/okButton".
    qv::Node& first = root.Add("first");
    first.localPosition = {-250, 100};
    ui::Button(first, "okButton", "First", {0, 0}, {300, 120});
    qv::Node& second = root.Add("second");
    second.localPosition = {250, 100};
    ui::Button(second, "okButton", "Second", {0, 0}, {300, 120});

    ui::Button(root, "coveredButton", "Covered", {0, -300}, {400, 130});
    qv::Node& popup = ui::Popup(root, "TestPopup", {800, 500}, "A popup");
    common.back->SetPanel(BackButtonManager::ScreenType::settings, &popup);
    ui::Button(root, "OpenPopup", "Open", {0, -600}, {400, 130}, ui::Palette::Secondary, [&popup] {
        popup.SetActive(true);
        if (auto* back = BackButtonManager::Instance())
            back->RegisterScreen(BackButtonManager::ScreenType::settings);
    });
    // As a child of the card, this button is placed relative to it and hidden with the popup.
    ui::Button(ui::CardOf(popup), "ClosePopup", "Close", {0, -150}, {300, 110},
               ui::Palette::Primary, [&popup] {
                   popup.SetActive(false);
                   if (auto* back = BackButtonManager::Instance())
                       back->RemoveScreen(BackButtonManager::ScreenType::settings);
               });
    // No button here opens this panel; it is only handed to the back manager.
    qv::Node& exit = ui::Popup(root, "ExitConfirmation", {800, 500}, "Leave the game?");
    common.back->SetPanel(BackButtonManager::ScreenType::onexit, &exit);
    RaiseOverlay(common);
}

}  // namespace

void RegisterSimTestScene(qv::SceneManager& scenes) {
    scenes.Register("SimTest", -1, Build);
}
