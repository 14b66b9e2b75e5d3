// The "InGame" scene: the puzzle screen with its popups and tutorial, its challenge screens, the
// bonus quiz, the adverts of the board, the services they call (the hand-over to the next level,
// the coin changes), the challenge banner and the scene's theme.
#include "ads/AdScreens.h"
#include "ads/AfterLevelAds.h"
#include "ads/InGameVideoAdcontroller.h"
#include "ads/RewardAds.h"
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "bonus/BonusGameManager.h"
#include "bonus/BonusGameScreen.h"
#include "challenges/ChallengeBoard.h"
#include "challenges/ChallengeInbox.h"
#include "coins/CoinCredit.h"
#include "coins/IAPPanel.h"
#include "coins/UpdateCoins.h"
#include "crossword/GamePlayScreenButtons.h"
#include "crossword/GridManager.h"
#include "crossword/PuzzleScreen.h"
#include "platform/Input.h"
#include "session/GameManager.h"
#include "session/NoticePopUp.h"
#include "session/PuzzleLibrary.h"
#include "session/ThemeController.h"
#include "ui/CommonScreens.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

// The board's adverts: the video hint on both of its controls, the free-coins button and the
// after-level advert.
void WireAds(qv::Node& root, CommonScreens& common, PuzzleScreen& screen) {
    GridManager& grid = *screen.grid;
    auto& hints = root.Add("RewardAds").AddComponent<RewardAds>();
    grid.watchVideoForHint = [&hints] { hints.OnButtonWatchAdsForHints(); };
    // The board's own video-hint button obeys what the hint button obeys.
    if (grid.videoHint)
        grid.videoHint->control.onClick = [&grid, &hints] {
            if (grid.isfilling || GameManager::Main().openedPanels || grid.totalWordCount == 0)
                return;
            hints.OnButtonWatchAdsForHints();
        };
    grid.decideAfterLevelAd = [] { AfterLevelAds::DecideAdsType(); };

    qv::Node* board = root.Find("GridManager");
    qv::Node& button = ui::Button(*board, "OnButtonWatchAds1", "", {-470, -430}, {110, 110},
                                  ui::Palette::Positive);
    button.visual.cornerRadius = 55;
    qv::Node& icon = button.Add("icon");
    icon.size = {64, 64};
    icon.visual.sprite = std::string(Sprites::Coin);
    icon.visual.color = ui::Palette::OnDark;
    ui::Label(button, "caption", "+25", {0, -72}, {120, 40}, 30, ui::Palette::OnDark).text.bold =
        true;
    button.SetActive(false);
    // With the board's other buttons, beneath its popups (a popup covers it, and takes its taps).
    if (grid.videoHint) button.SetSiblingIndex(grid.videoHint->SiblingIndex() + 1);
    auto& coins = board->AddComponent<InGameVideoAdcontroller>();
    coins.videoAdButton = &button;
    button.control.onClick = [&coins] { coins.OnButtonWatchAds1(); };
    BuildAdScreens(*common.overlay, common);
}

}  // namespace

void BuildInGameScene(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    root.Add("CoinCredit").AddComponent<CoinCredit>();
    PuzzleScreen screen = BuildPuzzleScreen(root, common);
    BuildIAPPanel(root, common);  // the hint shortage's store link
    // The bonus quiz, offered by the next-level button; after it the next level opens, or the
    // end-of-topic panel after a topic's last level.
    BonusGameManager& quiz = BuildBonusGame(root, common);
    GamePlayScreenButtons* buttons = screen.buttons;
    buttons->openBonusQuiz = [&quiz] { quiz.PlayPopUp(); };
    quiz.showCongratulation = [buttons] {
        if (buttons->showAllLevelClear) buttons->showAllLevelClear();
    };
    buttons->closeBonusCongratulation = [buttons] {
        if (buttons->hideAllLevelClear) buttons->hideAllLevelClear();
    };
    // The board's balance re-reads once the quiz's credit is confirmed.
    if (screen.grid->scoreText) {
        auto& coins = screen.grid->scoreText->AddComponent<UpdateCoins>();
        coins.trigger = &BonusGameManager::bonusGameCoinUpdateEvent();
    }
    WireAds(root, common, screen);
    BuildChallengeBoard(*root.Find("GridManager"), common, screen);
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
    RaiseChallengeInbox(BuildChallengeInbox(*common.overlay, common));
    BuildHandleAuth(*common.overlay, common);
    BuildNoticePopUp(*common.overlay, common);
    RaiseOverlay(common);
}
