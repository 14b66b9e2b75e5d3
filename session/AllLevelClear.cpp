// The end-of-topic panel.
#include "session/AllLevelClear.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Activating the node raises the session's openedPanels flag through OnEnable and deactivating it
// lowers the flag through OnDisable, so Show, Hide and Exit leave it alone. Show fills the header
// before it activates the node, and Exit requests the Home scene before it hides the panel.
void AllLevelClear::OnEnable() {
    GameManager::Main().openedPanels = true;
}

void AllLevelClear::OnDisable() {
    GameManager::Main().openedPanels = false;
}

void AllLevelClear::Show() {
    if (header) header->text.value = kHeaderPrefix + GameManager::Main().currentIndex;
    node().SetActive(true);
}

void AllLevelClear::Hide() {
    node().SetActive(false);
}

void AllLevelClear::Exit() {
    PlayTapSound();
    GameManager::Main().isGameBegin = 1;
    engine().scenes().LoadScene("Home");
    Hide();
}

AllLevelClear& BuildAllLevelClear(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "AllLevelClear", {900, 820}, "Well done!");
    qv::Node& card = ui::CardOf(popup);
    auto& panel = popup.AddComponent<AllLevelClear>();
    qv::Node& trophy = ui::Panel(card, "trophy", {0, 180}, {170, 170}, ui::Palette::Primary);
    trophy.visual.sprite = std::string(Sprites::Trophy);
    panel.header = &ui::Label(card, "header", "", {0, -20}, {800, 200}, 48, ui::Palette::Ink);
    panel.header->text.bold = true;
    // The handler keeps a reference to the component on the popup, so the button must not be
    // pressed after that component is gone.
    ui::Button(card, "Exit", "HOME", {0, -290}, {420, 130}, ui::Palette::Primary,
               [&panel] { panel.Exit(); });
    return panel;
}
