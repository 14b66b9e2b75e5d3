// The splash scene (build index 0): the name of the game fades in over the version label, then
// the "Home" scene loads.
#include "app/scenes/Scenes.h"
#include "session/GameStart.h"
#include "session/SplashScreen.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Builds the title as letter tiles inside one group that GameStart receives, while the version
// label stays outside it, directly under the root, and goes to SplashScreen.
void BuildSplashScene(qv::Node& root) {
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    qv::Node& group = root.Add("canvasGroup");
    group.size = {1080, 1920};
    constexpr std::string_view kTitle = "QUORVELLE";
    for (size_t i = 0; i < kTitle.size(); ++i) {
        // Tiles of 104 at a pitch of 110 leave gaps of 6. Nine letters run from x = -440 to 440,
        // so the row is centred; another title length needs a new start value.
        qv::Node& tile = ui::Panel(group, "titleTile" + std::to_string(i),
                                   {-440.0f + 110.0f * static_cast<float>(i), 120}, {104, 104},
                                   qv::Color::White());
        tile.visual.sprite = Sprites::Letter("theme1", kTitle[i]);
    }
    ui::Label(group, "subtitle", "CROSSWORD", {0, 0}, {800, 90}, 60, ui::Palette::Primary)
        .text.bold = true;
    qv::Node& version =
        ui::Label(root, "version", "", {0, -860}, {700, 70}, 34, ui::Palette::OnDark);
    root.AddComponent<SplashScreen>().version = &version;
    root.AddComponent<GameStart>().canvasGroup = &group;
}
