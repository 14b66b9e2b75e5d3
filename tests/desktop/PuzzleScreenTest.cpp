// The puzzle screen as the desktop renderer draws it: the board fits the canvas for every grid
// size, the drawn line shows while a word is being drawn, the level-clear popup shows at the end,
// and the two themes' letter tiles differ. With QUORVELLE_SCREENSHOT_DIR set, the frames are also
// written there as PNGs (docs/screenshots is made that way, see make-screenshots.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "crossword/GridManager.h"
#include "platform/Engine.h"
#include "platform/desktop/SdlGeometry.h"
#include "session/GameManager.h"
#include "tests/desktop/GameDriver.h"

namespace {

using qvtest::GameDriver;

std::string ShotFile(const std::string& name) {
    const char* dir = std::getenv("QUORVELLE_SCREENSHOT_DIR");
    return dir && *dir ? std::string(dir) + "/" + name + ".png" : std::string();
}

struct Pixel {
    int r, g, b;
    int Brightness() const { return (r + g + b) / 3; }
};

Pixel At(GameDriver& game, qv::Vec2 canvas) {
    const qv::Vec2 p = qv::sdl::Letterbox::For({qv::OffscreenRenderer::kScreenshotWidth,
                                                qv::OffscreenRenderer::kScreenshotHeight})
                           .CanvasToPixels()
                           .Apply(canvas);
    const unsigned v = game.offscreen().PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}

bool Inside(const qv::Rect& inner, const qv::Rect& outer) {
    return inner.center.x - inner.size.x / 2 >= outer.center.x - outer.size.x / 2 - 0.5f &&
           inner.center.x + inner.size.x / 2 <= outer.center.x + outer.size.x / 2 + 0.5f &&
           inner.center.y - inner.size.y / 2 >= outer.center.y - outer.size.y / 2 - 0.5f &&
           inner.center.y + inner.size.y / 2 <= outer.center.y + outer.size.y / 2 + 0.5f;
}

TEST(PuzzleScreenTest, BoardFitsTheCanvasAboveThePanForEveryGridSize) {
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    const qv::Rect canvas{{0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight}};
    for (int n = 5; n <= 10; ++n) {
        const int level = GameDriver::LevelOfSize(5, n);
        ASSERT_GE(level, 0) << "no " << n << "x" << n << " level";
        ASSERT_TRUE(game.OpenLevel(5, level)) << n;
        ASSERT_EQ(game.grid()->gridSize, n);
        const qv::Node* view = game.engine().Find("ZoomPanView");
        ASSERT_NE(view, nullptr);
        float slotsTop = -1e9f;
        for (int s = 0; s < 10; ++s) {
            const qv::Node* slot = game.engine().Find("slot:" + std::to_string(s));
            ASSERT_NE(slot, nullptr);
            const qv::Rect r = slot->WorldRect();
            slotsTop = std::max(slotsTop, r.center.y + r.size.y / 2);
        }
        game.Render(ShotFile("board-" + std::to_string(n)));
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col) {
                const std::string name = std::to_string(row) + "-" + std::to_string(col);
                const qv::Node* cell = game.engine().Find(name);
                ASSERT_NE(cell, nullptr) << name;
                ASSERT_TRUE(cell->activeInHierarchy()) << name;
                const qv::Rect r = cell->WorldRect();
                EXPECT_TRUE(Inside(r, canvas)) << n << ": " << name;
                EXPECT_TRUE(Inside(r, view->WorldRect())) << n << ": " << name << " is clipped";
                EXPECT_GT(r.center.y - r.size.y / 2, slotsTop) << n << ": " << name;
                EXPECT_GT(r.size.x * 0.5f, 30.0f) << n << ": cells big enough to tap";
            }
    }
}

class ThemedScreens : public ::testing::TestWithParam<const char*> {};

TEST_P(ThemedScreens, FreshBoardMidDrawingAndLevelClear) {
    const std::string theme = GetParam();
    GameDriver game(theme);
    ASSERT_TRUE(game.ok()) << game.error();
    // A new player, as the screenshots show one: the server's balance, and its reward.
    ASSERT_TRUE(game.SignInAsGuest());
    ASSERT_TRUE(game.OpenLevel(5, 0));
    EXPECT_EQ(GameManager::Main().currentTheme, theme);
    ASSERT_TRUE(game.Render(ShotFile(theme + "-fresh-board"))) << game.error();

    // The letter pictures follow the theme: each theme's tiles differ clearly from the other's.
    // (Sampled in the corner of the tile on slot 0, clear of its letter.)
    const qv::Node* slot0 = game.engine().Find("slot:0");
    ASSERT_NE(slot0, nullptr);
    const float quarter = slot0->WorldRect().size.y * 0.27f;
    const int tile = At(game, slot0->WorldPosition() + qv::Vec2{quarter, quarter}).Brightness();
    if (theme == "Theme2")
        EXPECT_GT(tile, 150) << "light tiles";
    else
        EXPECT_LT(tile, 110) << "dark tiles";

    // Mid-drawing: the line runs from the first slot towards the pointer.
    const std::vector<int> answer = game.AnswerSlots();
    ASSERT_GE(answer.size(), 2u);
    game.DragSlots({answer[0], answer[1]}, /*lift=*/false);
    const qv::Node* line = game.engine().Find("LineDrawer");
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->line.points.size(), 2u);
    ASSERT_TRUE(game.Render(ShotFile(theme + "-mid-drawing"))) << game.error();
    const qv::Vec2 a = game.engine().Find("slot:" + std::to_string(answer[0]))->WorldPosition();
    const qv::Vec2 b = game.engine().Find("slot:" + std::to_string(answer[1]))->WorldPosition();
    // Between the two tiles the line's orange shows (the preview strip may cover some of it).
    int orange = 0;
    for (float t = 0.3f; t <= 0.71f; t += 0.05f) {
        const Pixel p = At(game, a + (b - a) * t);
        if (p.r > 180 && p.b < 140) ++orange;
    }
    EXPECT_GE(orange, 3);
    game.engine().input().PointerUp(game.engine().input().CanvasToScreen(b));
    game.Frames(60);

    // The whole level, word by word, ends on the level-clear popup.
    ASSERT_TRUE(game.SolveLevel());
    ASSERT_TRUE(game.Render(ShotFile(theme + "-level-clear"))) << game.error();
    const qv::Node* popup = game.engine().Find("LevelClearPopUp");
    ASSERT_NE(popup, nullptr);
    const Pixel card = At(game, popup->WorldPosition() + qv::Vec2{0, 300});
    EXPECT_GT(card.Brightness(), 200);  // the light card over the dimmed board
    // A first completion: the coins it won, and the balance with them.
    EXPECT_EQ(game.engine().Find("resultText")->text.value, "YOU WON");
    EXPECT_EQ(game.engine().Find("coinText")->text.value, "250");
    EXPECT_EQ(GameManager::Main().total_coins, 1250);
    EXPECT_EQ(game.engine().Find("scoreText")->text.value, "1250");
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemedScreens, ::testing::Values("Theme1", "Theme2"));

}  // namespace
