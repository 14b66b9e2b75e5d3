// The "InGame" scene: the puzzle screen with its popups, the services it calls (the hand-over to
// the next level, the coin charge of hints) and the scene's theme.
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "coins/CoinCredit.h"
#include "crossword/PuzzleScreen.h"
#include "platform/Input.h"
#include "session/PuzzleLibrary.h"
#include "session/ThemeController.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

void BuildInGameScene(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    root.Add("CoinCredit").AddComponent<CoinCredit>();
    BuildPuzzleScreen(root, common);
    // The second theme darkens the board's background with this layer, just above it; the
    // first leaves it clear.
    qv::Node& foreground = ui::Panel(root, "foreground", {0, 0},
                                     {qv::kCanvasWidth, qv::kCanvasHeight}, {8, 10, 18, 255});
    for (const auto& child : root.children())
        if (child->name() == "background") {
            foreground.SetSiblingIndex(child->SiblingIndex() + 1);
            break;
        }
    root.Add("ThemeController").AddComponent<ThemeController>().frontImage = &foreground;
    BuildHandleAuth(*common.overlay, common);
    RaiseOverlay(common);
}
