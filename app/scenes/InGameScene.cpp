// The "InGame" scene: the puzzle screen with its popups, and the services it calls (the
// hand-over to the next level, the coin charge of hints).
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "coins/CoinCredit.h"
#include "crossword/PuzzleScreen.h"
#include "session/PuzzleLibrary.h"
#include "ui/CommonScreens.h"

void BuildInGameScene(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    root.Add("CoinCredit").AddComponent<CoinCredit>();
    BuildPuzzleScreen(root, common);
    BuildHandleAuth(*common.overlay, common);
    RaiseOverlay(common);
}
