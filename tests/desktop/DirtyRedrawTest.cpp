// Drawing only what changed: a frame drawn over the last frame's dirty areas must equal, pixel for
// pixel, the same tree drawn whole; a frame in which nothing changed draws nothing; and the dirty
// areas stay small when little changes. Also the dirty rectangles' merging.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/desktop/SdlDirtyRegion.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlSurfaceTarget.h"

namespace {

// Pads to eight digits, so that a zero alpha byte stays visible in a failure message.
std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// The trees below are laid out on 1080 by 1920 units, so four units make one pixel, and 270 * 480
// gives 129600 pixels to compare.
constexpr int kWidth = 270;  // a quarter of the canvas: every pixel is compared
constexpr int kHeight = 480;

// One renderer on a surface that keeps its pixels.
struct Output {
    explicit Output(const qv::sdl::SdlFonts& fonts)
        : surface(qv::sdl::MakeArgbSurface(kWidth, kHeight)),
          target(surface.get()),
          renderer(target, fonts, std::filesystem::path(QUORVELLE_CONTENT_DIR) / "pictures") {}
    // The order of these three matters: members are built in the order they are declared, the
    // target draws on the surface and the renderer draws to the target.
    qv::sdl::SurfacePtr surface;
    qv::sdl::SdlSurfaceTarget target;
    qv::sdl::SdlRenderer renderer;
};

class DirtyRedrawTest : public ::testing::Test {
  protected:
    // Two separate roots, both passed to every Render. The popup in the first test hangs under the
    // persistent one, to be drawn over the scene.
    DirtyRedrawTest() : scene("scene"), persistent("persistent") {}

    void SetUp() override { ASSERT_TRUE(fonts.ok()) << fonts.error(); }

    // Draws the tree incrementally and whole; true when both pictures are the same.
    ::testing::AssertionResult SameAsWhole(const std::string& step) {
        // The first output keeps its pixels from the last call and repaints only what it finds
        // changed. The second is told to forget its state and so paints everything. Nothing may
        // alter the tree between the two calls, or the pictures would differ for that reason
        // alone.
        incremental.renderer.Render(scene, persistent);
        whole.renderer.RedrawAll();
        whole.renderer.Render(scene, persistent);
        const auto* a = static_cast<const std::uint32_t*>(incremental.surface->pixels);
        const auto* b = static_cast<const std::uint32_t*>(whole.surface->pixels);
        // Reads the pixels as one run, which relies on rows without padding. Index 1000 is pixel
        // (190, 3), as 3 * 270 + 190 = 1000. Only the first difference is reported.
        for (int i = 0; i < kWidth * kHeight; ++i)
            if (a[i] != b[i])
                return ::testing::AssertionFailure()
                       << "after \"" << step << "\" pixel (" << i % kWidth << ", " << i / kWidth
                       << ") is " << Hex(a[i]) << " instead of " << Hex(b[i]);
        return ::testing::AssertionSuccess();
    }

    // The parent owns the new node; the returned reference is good until that node is destroyed.
    qv::Node& Box(qv::Node& parent, std::string name, qv::Vec2 at, qv::Vec2 size,
                  qv::Color colour) {
        qv::Node& n = parent.Add(std::move(name));
        n.localPosition = at;
        n.size = size;
        n.visual.color = colour;
        return n;
    }

    // Declared before the two outputs, whose renderers are built with it.
    qv::sdl::SdlFonts fonts{qv::sdl::FontDirFor(QUORVELLE_CONTENT_DIR)};
    qv::Node scene;
    qv::Node persistent;
    Output incremental{fonts};
    Output whole{fonts};
};

// A board-like tree: a background, rounded cells with letters, a list, a line and a popup.
struct TestTree {
    // These pointers own nothing: the nodes belong to the scene and persistent trees.
    qv::Node* background;
    std::vector<qv::Node*> cells;
    qv::Node* list;
    qv::Node* line;
    qv::Node* popup;
    qv::Node* label;
};

TEST_F(DirtyRedrawTest, EveryKindOfChangeRedrawsExactlyWhatAWholeFrameWould) {
    TestTree t;
    t.background = &Box(scene, "background", {0, 0}, {1080, 1920}, {30, 40, 60, 255});
    for (int i = 0; i < 12; ++i) {
        // Four columns and three rows, 260 units apart. Cell 5 is column 1, row 1, at (-140, 340).
        // With a size of 220, neighbours start with a gap of 40 between them.
        qv::Node& cell = Box(
            *t.background, "cell" + std::to_string(i),
            {-400.0f + static_cast<float>(i % 4) * 260, 600.0f - static_cast<float>(i / 4) * 260},
            {220, 220}, qv::Color::White());
        cell.visual.cornerRadius = 24;
        cell.visual.outlineColor = {40, 80, 220, 255};
        cell.visual.outlineWidth = 6;
        qv::Node& letter = cell.Add("letter", qv::NodeKind::Label);
        letter.size = {220, 220};
        letter.text.value = std::string(1, static_cast<char>('A' + i));
        letter.text.fontSize = 120;
        t.cells.push_back(&cell);
    }
    t.list = &scene.Add("list", qv::NodeKind::ScrollList);
    t.list->localPosition = {0, -400};
    t.list->size = {900, 300};
    // Six rows at a step of 150 make 900, three times the list's height, so part of the content
    // lies outside its box and scrolling brings other rows into view.
    t.list->scroll.contentHeight = 900;
    for (int i = 0; i < 6; ++i)
        Box(*t.list, "row" + std::to_string(i), {0, 100.0f - static_cast<float>(i) * 150},
            {860, 130}, {static_cast<std::uint8_t>(60 + i * 30), 160, 90, 255});
    t.line = &scene.Add("line", qv::NodeKind::Line);
    t.line->line.points = {{-300, -700}, {0, -620}, {300, -700}};
    t.line->line.width = 30;
    t.line->line.color = {220, 40, 40, 255};
    t.label = &scene.Add("clue", qv::NodeKind::Label);
    t.label->localPosition = {0, 850};
    t.label->size = {1000, 120};
    t.label->text.value = "A first clue";
    t.popup = &Box(persistent, "popup", {0, 0}, {800, 600}, {250, 250, 250, 255});
    t.popup->visual.cornerRadius = 40;
    // Hidden in the first frame, so opening it later has to dirty an area where the popup was not
    // drawn before.
    t.popup->SetActive(false);
    // Gives the incremental output a complete picture to start from; each later comparison builds
    // on it.
    ASSERT_TRUE(SameAsWhole("the first frame"));

    // The steps run in order on the same tree and add up, so a change to one can alter what later
    // ones test. Moving cell 0 by 130 puts it at -270, only 130 from cell 1 and less than the
    // width of 220, so the two overlap from then on. After cell 10 is destroyed its pointer is
    // dead, and no later step may use it.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a cell's colour",
         [&] {
             t.cells[5]->visual.color = {250, 220, 90, 255};
         }},
        {"a letter", [&] { t.cells[2]->children()[0]->text.value = "Q"; }},
        {"a cell moves over its neighbour", [&] { t.cells[0]->localPosition.x += 130; }},
        {"a cell turns", [&] { t.cells[7]->rotation = 17; }},
        {"a cell fades", [&] { t.cells[9]->alpha = 0.4f; }},
        {"a cell goes", [&] { t.cells[3]->SetActive(false); }},
        {"a cell comes back", [&] { t.cells[3]->SetActive(true); }},
        {"a cell is brought to the front", [&] { t.cells[4]->SetAsLastSibling(); }},
        {"a cell is sent to the back", [&] { t.cells[4]->SetSiblingIndex(0); }},
        {"the list scrolls", [&] { t.list->scroll.offset = 170; }},
        {"the line grows",
         [&] {
             t.line->line.points.push_back({320, -300});
         }},
        {"the line goes", [&] { t.line->line.points.clear(); }},
        {"the clue gets longer",
         [&] { t.label->text.value = "A much longer clue that has to wrap onto two lines"; }},
        {"a popup opens over everything", [&] { t.popup->SetActive(true); }},
        {"the popup fades", [&] { t.popup->alpha = 0.5f; }},
        {"a cell changes under the popup",
         [&] {
             // The popup is at half alpha by now, so the new colour has to show through it and the
             // popup must be blended again over the repainted cell.
             t.cells[6]->visual.color = {20, 200, 120, 255};
         }},
        {"the popup closes", [&] { t.popup->SetActive(false); }},
        {"a cell is destroyed", [&] { t.cells[10]->Destroy(); }},  // not live: at once
        {"two far apart changes",
         [&] {
             // Both changes fall into one frame, so the areas have to be tracked apart and both
             // repainted.
             t.cells[1]->visual.color = {200, 90, 200, 255};
             t.label->text.value = "Another clue";
         }},
        {"the background changes",
         [&] {
             t.background->visual.color = {60, 30, 30, 255};
         }},
    };
    for (const auto& [name, change] : steps) {
        change();
        // EXPECT lets the remaining steps run after a mismatch, and the step's name tells which
        // change caused it.
        EXPECT_TRUE(SameAsWhole(name));
    }
}

TEST_F(DirtyRedrawTest, RandomChangesAlwaysMatchAWholeFrame) {
    std::vector<qv::Node*> nodes;
    qv::Node& root = Box(scene, "background", {0, 0}, {1080, 1920}, {20, 20, 30, 255});
    for (int i = 0; i < 30; ++i) {
        // The first six nodes sit on the background and the other 24 are shared out among them,
        // four each: node 6 goes under node 0, node 11 under node 5. Moving, fading or hiding one
        // of the six therefore affects its children too.
        qv::Node& parent = i < 6 ? root : *nodes[static_cast<size_t>(i % 6)];
        qv::Node& n = Box(parent, "n" + std::to_string(i), {0, 0}, {200, 160},
                          {static_cast<std::uint8_t>(i * 8), 100, 180, 255});
        if (i % 3 == 0) n.text.value = "n" + std::to_string(i);
        nodes.push_back(&n);
    }
    // A fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced. The remainder in pick gives the same sequence with each standard library, which
    // the library's distributions don't promise.
    std::mt19937 random(12345);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 150; ++step) {
        // One to three changes per frame, since the start value is picked once. The same node may
        // be hit twice.
        for (int k = 1 + pick(3); k > 0; --k) {
            qv::Node& n = *nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
            switch (pick(7)) {
                case 0:
                    // Positions run from -500 to 499 and from -900 to 899, so nodes overlap freely
                    // and can stick out over the edge of the canvas.
                    n.localPosition = {static_cast<float>(pick(1000) - 500),
                                       static_cast<float>(pick(1800) - 900)};
                    break;
                case 1:
                    n.visual.color.g = static_cast<std::uint8_t>(pick(256));
                    break;
                case 2:
                    n.SetActive(!n.activeSelf());
                    break;
                case 3:
                    // Steps of a quarter from 0 to 1, including fully transparent and fully
                    // opaque.
                    n.alpha = static_cast<float>(pick(5)) / 4;
                    break;
                case 4:
                    n.SetSiblingIndex(static_cast<size_t>(pick(4)));
                    break;
                case 5:
                    n.visual.cornerRadius = static_cast<float>(pick(3) * 20);
                    break;
                default:
                    n.text.value = n.text.value.empty() ? "x" : "";
                    break;
            }
        }
        // ASSERT stops at the first mismatch, because wrong pixels would stay in the incremental
        // output and spoil the steps after it.
        ASSERT_TRUE(SameAsWhole("random step " + std::to_string(step)));
    }
}

TEST_F(DirtyRedrawTest, AStillFrameDrawsNothingAndASmallChangeASmallArea) {
    qv::Node& background = Box(scene, "background", {0, 0}, {1080, 1920}, {30, 40, 60, 255});
    qv::Node& clock = background.Add("clock", qv::NodeKind::Label);
    clock.localPosition = {300, 850};
    clock.size = {300, 80};
    clock.text.value = "00:00:01";
    Box(background, "board", {0, 0}, {900, 900}, qv::Color::White()).visual.cornerRadius = 30;
    // Render returns whether it drew anything, which the checks below rely on.
    EXPECT_TRUE(incremental.renderer.Render(scene, persistent));  // the first frame: all of it
    EXPECT_EQ(incremental.renderer.lastFrame().dirtyPixels,
              static_cast<size_t>(kWidth) * static_cast<size_t>(kHeight));

    EXPECT_FALSE(incremental.renderer.Render(scene, persistent));
    EXPECT_EQ(incremental.renderer.lastFrame().commandsReplayed, 0u);
    EXPECT_TRUE(incremental.renderer.dirty().empty());

    clock.text.value = "00:00:02";
    EXPECT_TRUE(incremental.renderer.Render(scene, persistent));
    // Copied now, because the next Render replaces the figures of the last frame.
    const size_t clockArea = incremental.renderer.lastFrame().dirtyPixels;
    EXPECT_GT(clockArea, 0u);
    // The limit is 129600 / 50 = 2592 pixels. The clock's box of 300 by 80 units is 75 by 20
    // pixels, or 1500, which leaves some room for a margin.
    EXPECT_LT(clockArea, static_cast<size_t>(kWidth * kHeight) / 50);  // under 2 % of the output
    // The change was used up by the frame before; without that, the clock would be repainted for
    // ever.
    EXPECT_FALSE(incremental.renderer.Render(scene, persistent));
}

TEST(DirtyRegionTest, MergesWhatOverlapsOrLiesCloseAndKeepsTheRestApart) {
    qv::sdl::DirtyRegion region;
    // Sets the output bounds that later rectangles are clipped to.
    region.Reset({0, 0, 1000, 1000});
    region.Add({10, 10, 100, 100});
    region.Add({50, 50, 100, 100});  // overlaps: one rectangle
    ASSERT_EQ(region.rects().size(), 1u);
    // The union runs from 10 to 150, hence 140 and not 100.
    EXPECT_EQ(region.rects()[0].w, 140);
    region.Add({800, 800, 50, 50});  // far away: its own
    EXPECT_EQ(region.rects().size(), 2u);
    region.Add({20, 20, 10, 10});  // inside the first: nothing new
    EXPECT_EQ(region.rects().size(), 2u);
    region.Add({900, 2000, 10, 10});  // outside the output
    EXPECT_EQ(region.rects().size(), 2u);
    region.Add({-50, 990, 2000, 100});  // clipped to the output
    // The last rectangle is cut to x 0 to 1000 and y 990 to 1000, so it adds 1000 * 10. With 19600
    // for the merged pair and 2500 for the far one, the area is 32100.
    EXPECT_EQ(region.area(), 140LL * 140 + 50 * 50 + 1000 * 10);
}

TEST(DirtyRegionTest, ManyScatteredAreasBecomeAFewThatCoverThemAll) {
    qv::sdl::DirtyRegion region;
    region.Reset({0, 0, 2000, 2000});
    std::vector<SDL_Rect> added;
    for (int i = 0; i < 40; ++i) {
        // The multipliers scatter the corners: rectangle 1 starts at (397, 211), rectangle 5 at
        // (85, 1055). The largest corner, 1899, plus the greatest width, 59, stays under 2000, so
        // nothing is clipped and each rectangle has to be covered in full.
        const SDL_Rect r{(i * 397) % 1900, (i * 211) % 1900, 20 + i, 30};
        added.push_back(r);
        region.Add(r);
    }
    EXPECT_LE(region.rects().size(), qv::sdl::DirtyRegion::kMaxRects);
    for (const SDL_Rect& r : added) {
        // Adds up the parts of this rectangle that the region's rectangles cover. A gap makes the
        // sum too small and an overlap makes it too large, so equality checks both at once.
        long long covered = 0;
        for (const SDL_Rect& have : region.rects())
            covered += qv::sdl::Area(qv::sdl::Intersection(have, r));
        EXPECT_EQ(covered, qv::sdl::Area(r));  // covered once: the rectangles never overlap
    }
}

}  // namespace
