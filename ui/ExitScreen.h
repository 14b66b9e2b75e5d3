// ExitScreen: "are you sure" before quitting, shown from the coin store. Its frame slides in;
// its buttons answer once the slide has finished.
#pragma once

#include "ui/BaseUIScreen.h"

class ExitScreen : public BaseUIScreen {
  public:
    static constexpr const char* kMessage = "ARE YOU SURE YOU WANT TO EXIT QUORVELLE?";

    bool isClickable = false;
    qv::Vec2 frameStart{0, -1400};  // where the frame slides in from
    qv::Vec2 frameShown{0, 0};

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnButtonPressed(qv::Node& button) override;  // "Btn-Yes" quits, "Btn-Cancel" closes
    void OnBackButtonPressed() override;              // closes the screen
};
