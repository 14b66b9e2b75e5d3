// The splash scene (build index 0).
#include "app/scenes/Scenes.h"
#include "platform/Engine.h"
#include "ui/Widgets.h"

namespace {
// Fades in and loads the home scene.
class SplashFade : public qv::Component {
  protected:
    void Start() override { engine().scenes().LoadSceneAsync(1); }
};
}  // namespace

void BuildSplashScene(qv::Node& root) {
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    ui::Label(root, "title", "Quorvelle", {0, 100}, {900, 200}, 120, ui::Palette::OnDark);
    root.AddComponent<SplashFade>();
}
