// The players' screens' shared look.
#include "accounts/AccountsLook.h"

#include "platform/Input.h"
#include "session/GameManager.h"
#include "session/ThemeManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace AccountsLook {
namespace {
// Creates styled nodes under a caller's parent and returns references to them, so that a screen
// can go on filling or adjusting them. The backdrop is coloured when it is built and does not
// follow later theme changes by itself; a screen that can be shown again calls Paint on its root,
// as FriendListPanel does in OnScreenEnabled.
constexpr qv::Color kDarkBackground{8, 10, 18, 255};  // the second theme's backdrop
}

qv::Node& ScreenRoot(qv::Node& parent, std::string name) {
    qv::Node& root = parent.Add(std::move(name));
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    root.blocksPointer = true;
    Paint(root);
    return root;
}

void Paint(qv::Node& root) {
    const bool dark = GameManager::Main().currentTheme == ThemeManager::Theme2;
    // Only Theme2 selects the dark colour; other theme values fall back to the palette's
    // background.
    root.visual.color = dark ? kDarkBackground : ui::Palette::Background;
}

qv::Node& BackButton(qv::Node& parent, std::string buttonName, std::function<void()> onClick) {
    qv::Node& button = ui::Button(parent, std::move(buttonName), "", {-450, 850}, {120, 120},
                                  ui::Palette::Secondary, std::move(onClick));
    // Half of the 120-unit side, which rounds the square into a circle.
    button.visual.cornerRadius = 60;
    ui::Panel(button, "icon", {0, 0}, {72, 72}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Back);
    return button;
}

qv::Node& Title(qv::Node& parent, std::string name, std::string text, qv::Vec2 at) {
    qv::Node& title = ui::Label(parent, std::move(name), std::move(text), at, {480, 110}, 64,
                                ui::Palette::OnDark);
    title.text.bold = true;
    return title;
}

}  // namespace AccountsLook
