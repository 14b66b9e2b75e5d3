// Showing and hiding a screen.
#include "ui/BaseUIScreen.h"

// Switches the root node first and runs the hook after it, on every call, even when the screen
// already has that state.
void BaseUIScreen::Activate() {
    node().SetActive(true);
    OnScreenEnabled();
}

void BaseUIScreen::Deactivate() {
    node().SetActive(false);
    OnScreenDisabled();
}

bool BaseUIScreen::IsScreenEnabled() const {
    return node().activeSelf();
}
