// Close buttons, self-hiding panels, toggle colours.
#include "ui/PanelUtilities.h"

#include "session/AudioManager.h"

// Wires a close button to its panel and colours toggles by their state; a null or hidden panel
// gets just the tap sound.
void HandlePanel::Awake() {
    node().control.onClick = [this] { OnClick(); };
}

void HandlePanel::OnClick() {
    PlayTapSound();
    if (panel_ && panel_->activeSelf()) panel_->SetActive(false);
}

void ToggleEditColor::Refresh() {
    node().visual.color = node().control.isOn ? pressedColor : normalColor;
}
