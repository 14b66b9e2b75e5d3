// The look the players' screens share (profile, friend list, share panel): a full-screen
// backdrop in the run's colour theme and a top bar with a back button and a title.
#pragma once

#include <functional>
#include <string>

#include "platform/Node.h"

namespace AccountsLook {

// A full-screen root named `name` that catches touches; its colour follows the theme (Paint).
qv::Node& ScreenRoot(qv::Node& parent, std::string name);
// Colours `root` for the theme the run uses now (the dark one for "Theme2").
void Paint(qv::Node& root);

// A round back button named `buttonName` at the top left.
qv::Node& BackButton(qv::Node& parent, std::string buttonName, std::function<void()> onClick);
// A title label in the top bar.
qv::Node& Title(qv::Node& parent, std::string name, std::string text, qv::Vec2 at = {-70, 850});

}  // namespace AccountsLook
