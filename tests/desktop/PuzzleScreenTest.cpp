// The puzzle screen as the desktop renderer draws it: the board fits the canvas for every grid
// size, the drawn line shows while a word is being drawn, the level-clear popup shows at the end,
// and the two themes' letter tiles differ. With QUORVELLE_SCREENSHOT_DIR set, the frames are also
// written there as PNGs (docs/screenshots is made that way, see make-screenshots.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "crossword/GridManager.h"
#include "crossword/Pan.h"
#include "crossword/SingleCell.h"
#include "platform/Engine.h"
#include "platform/desktop/SdlGeometry.h"
#include "platform/desktop/SdlInput.h"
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

float TextWidth(GameDriver& game, const qv::Node& label) {
    return game.engine().textMeasurer().Width(label.text.value, label.text.fontSize,
                                              label.text.bold) *
           label.WorldScale().x;
}

// Where a left-aligned label's text is drawn (canvas units).
qv::Rect TextRect(GameDriver& game, const qv::Node& label) {
    const qv::Rect box = label.WorldRect();
    const float w = std::min(TextWidth(game, label), box.size.x);
    return {{box.center.x - box.size.x / 2 + w / 2, box.center.y}, {w, box.size.y}};
}

bool Overlap(const qv::Rect& a, const qv::Rect& b) {
    return std::abs(a.center.x - b.center.x) * 2 < a.size.x + b.size.x &&
           std::abs(a.center.y - b.center.y) * 2 < a.size.y + b.size.y;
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
                // A corner number lies inside its cell, at 12 pixels or more in a 540 x 960
                // window (half the canvas), and its digits fit its box.
                const qv::Node* number = cell->Find("numberText");
                if (!number || number->text.value.empty()) continue;
                const qv::Rect box = number->WorldRect();
                EXPECT_TRUE(Inside(box, r)) << n << ": the number of " << name;
                EXPECT_GE(number->text.fontSize * number->WorldScale().y * 0.5f, 12.0f) << n;
                EXPECT_LE(TextWidth(game, *number), box.size.x) << n << ": " << name;
            }
    }
}

TEST(PuzzleScreenTest, TheTopBarsLabelsKeepApartAndThePanClearsTheKeyboard) {
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    // The shortest and the longest first lines: "LEVEL 1 : English Easy", "LEVEL 32 : English
    // Master".
    for (const auto& [topic, level] : {std::pair{5, 0}, std::pair{8, 31}}) {
        ASSERT_TRUE(game.OpenLevel(topic, level));
        auto node = [&game](const char* name) {
            const qv::Node* n = game.engine().Find(name);
            EXPECT_NE(n, nullptr) << name;
            return n;
        };
        const qv::Rect levelRect = TextRect(game, *node("levelText"));
        const qv::Rect topicRect = TextRect(game, *node("topicText"));
        // One line: the topic follows the level, close but apart.
        EXPECT_LT(std::abs(levelRect.center.y - topicRect.center.y), 10.0f);
        EXPECT_FALSE(Overlap(levelRect, topicRect)) << node("topicText")->text.value;
        EXPECT_LT(
            topicRect.center.x - topicRect.size.x / 2 - (levelRect.center.x + levelRect.size.x / 2),
            40.0f);
        const qv::Rect coin = node("coinIcon")->WorldRect();
        const qv::Rect digits = TextRect(game, *node("scoreText"));
        EXPECT_FALSE(Overlap(coin, digits)) << "the coin touches the balance";
        EXPECT_FALSE(Overlap(topicRect, node("balance")->WorldRect()));
        EXPECT_FALSE(
            Overlap(TextRect(game, *node("modeText")), TextRect(game, *node("timerText"))));
    }
    // Every tile of the pan, lit and grown as under a finger, and the pan's ring lie above the
    // keyboard's top row.
    float keysTop = -1e9f;
    for (const auto& key : game.engine().Find("keyboardLetters")->children())
        keysTop = std::max(keysTop, key->WorldRect().center.y + key->WorldRect().size.y / 2);
    const qv::Rect ring = game.engine().Find("panBackground")->WorldRect();
    EXPECT_GT(ring.center.y - ring.size.y / 2, keysTop);
    for (int s = 0; s < 10; ++s) {
        const qv::Node* slot = game.engine().Find("slot:" + std::to_string(s));
        const qv::Rect r = slot->WorldRect();
        EXPECT_GT(r.center.y - r.size.y * Pan::kLitSlotScale / 2, keysTop) << "slot " << s;
    }
}

TEST(PuzzleScreenTest, TheBoardsButtonsLieBeneathItsPopups) {
    // A popup covers the board's buttons and takes their taps: it is drawn after them.
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.OpenLevel(5, 0));
    const qv::Node* screen = game.engine().Find("GridManager");
    ASSERT_NE(screen, nullptr);
    auto index = [screen](const char* name) {
        for (const auto& child : screen->children())
            if (child->name() == name) return static_cast<int>(child->SiblingIndex());
        ADD_FAILURE() << name << " is not on the puzzle screen";
        return -1;
    };
    for (const char* button :
         {"topBar", "Shuffle", "OnHintBtnClick", "videoHint", "OnButtonWatchAds1"})
        for (const char* popup :
             {"HintPopup", "insufficientPane", "PausePanel", "ExitConfirmation", "LevelClearPopUp"})
            EXPECT_LT(index(button), index(popup)) << button << " above " << popup;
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

TEST(PuzzleScreenTest, ALevelIsFinishedWithTheKeyboardAlone) {
    // Key presses as SDL reports them, through the desktop's input mapping; no pointer at all.
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.OpenLevel(5, 0));
    qv::SdlInput keyboard;
    auto press = [&](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        keyboard.Handle(e, game.engine().input());
        game.Frames(1);
        e.type = SDL_KEYUP;
        keyboard.Handle(e, game.engine().input());
    };
    auto letter = [](const std::string& token) {
        return static_cast<SDL_Keycode>(SDLK_a + (token.at(0) - 'A'));
    };
    GridManager& grid = *game.grid();
    const qv::Node* popup = game.engine().Find("LevelClearPopUp");
    ASSERT_NE(popup, nullptr);

    // A slip put right: a wrong letter, Backspace, then on with the word.
    SingleCell* first = grid.typingCell;
    ASSERT_NE(first, nullptr);
    press(letter(first->defaultValue == "Q" ? "Z" : "Q"));
    press(SDLK_BACKSPACE);
    EXPECT_TRUE(first->inputValue.empty());
    EXPECT_EQ(grid.typingCell, first);
    // Tab turns to the crossing word and back; the arrows walk along the word and back.
    const std::vector<SingleCell*> word = grid.selectedWordCells;
    press(SDLK_TAB);
    press(SDLK_TAB);
    EXPECT_EQ(grid.selectedWordCells, word);
    press(grid.acrossSelecion ? SDLK_RIGHT : SDLK_DOWN);
    press(grid.acrossSelecion ? SDLK_LEFT : SDLK_UP);
    EXPECT_EQ(grid.typingCell, first);

    // Then word after word as the board selects them, until the level is done.
    for (int words = 0; words < 40 && !grid.isComplete; ++words) {
        bool from = false;
        for (SingleCell* c : std::vector<SingleCell*>(grid.selectedWordCells)) {
            if (c == grid.typingCell) from = true;
            if (from && !c->isHint) press(letter(c->defaultValue));
        }
        game.Frames(2);
    }
    ASSERT_TRUE(grid.isComplete);
    for (int i = 0; i < 20 && !popup->activeSelf(); ++i) {
        game.Frames(30);
        game.Idle();
    }
    EXPECT_TRUE(popup->activeSelf());
}

}  // namespace
