// The "Home" scene.
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

void BuildHomeScene(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    ui::Label(root, "sceneTitle", "Home", {0, 0}, {900, 200}, 90, ui::Palette::OnDark);
    BuildHandleAuth(*common.overlay, common);
    RaiseOverlay(common);
}
