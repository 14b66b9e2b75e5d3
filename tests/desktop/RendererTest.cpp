// The tree renderer on both kinds of draw target: what each kind of node puts on the canvas and
// where.
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PictureStore.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "tests/desktop/OffscreenFixture.h"

namespace {

using qvtest::OffscreenTest;
// Builds small node trees, renders them and checks chosen pixels against colours worked out from
// the canvas geometry. The canvas is 1080 x 1920 with its origin in the middle and y upwards, and
// a node's position is its centre, so expected edges lie at the position plus or minus half the
// size. The TEST_P cases use the shared fixture and run on both targets; the plain TEST cases
// check the letterbox maths alone or build an OffscreenRenderer of their own. The allocation test
// relies on the global operator new defined here, which counts only while a flag is set.
constexpr qv::Color kRed{220, 40, 40, 255};
constexpr qv::Color kBlue{40, 80, 220, 255};

// The letterbox of the renderer and the pointer's screen-to-canvas maths must agree exactly, or
// taps land beside what is drawn.
TEST(LetterboxTest, MatchesTheInputConversionForEveryWindowShape) {
    // The first two have the canvas's 9:16 shape, 1280 x 720 leaves bars at the sides, and the
    // last two leave them above and below; 333 x 999 also gives a scale that is no round number.
    const qv::Vec2 sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {800, 2000}, {333, 999}};
    // The centre, two opposite corners and a fractional point: together they show up a wrong
    // offset, scale or y direction.
    const qv::Vec2 points[] = {{0, 0}, {-540, 960}, {540, -960}, {123.5f, -456.25f}};
    for (qv::Vec2 size : sizes) {
        qv::Input input;
        input.SetScreenSize(size);
        const qv::sdl::Affine toPixels = qv::sdl::Letterbox::For(size).CanvasToPixels();
        for (qv::Vec2 p : points) {
            const qv::Vec2 expected = input.CanvasToScreen(p);
            const qv::Vec2 got = toPixels.Apply(p);
            EXPECT_NEAR(got.x, expected.x, 1e-3) << size.x << "x" << size.y;
            EXPECT_NEAR(got.y, expected.y, 1e-3) << size.x << "x" << size.y;
        }
    }
}

// A 720-high window fits a canvas 720 * 1080 / 1920 = 405 wide; a 540-wide one fits 540 * 1920 /
// 1080 = 960 high. The offsets allow 1 pixel because half of 875 left over is not whole.
TEST(LetterboxTest, ViewportIsTheCentredCanvas) {
    const SDL_Rect wide = qv::sdl::Letterbox::For({1280, 720}).Viewport();
    EXPECT_EQ(wide.h, 720);
    EXPECT_EQ(wide.w, 405);
    EXPECT_NEAR(wide.x, (1280 - 405) / 2, 1);
    const SDL_Rect tall = qv::sdl::Letterbox::For({540, 1200}).Viewport();
    EXPECT_EQ(tall.w, 540);
    EXPECT_NEAR(tall.y, (1200 - 960) / 2, 1);
}

// The box spans x 0 to 200 and y 150 to 250. The second red point is 10 units in from a corner;
// the background points lie 20 units past the right and top edges.
TEST_P(OffscreenTest, PanelFillsItsRectangleAndNothingElse) {
    Box(scene, {100, 200}, {200, 100}, kRed);
    Render();
    EXPECT_TRUE(Near(At({100, 200}), kRed));
    EXPECT_TRUE(Near(At({190, 240}), kRed));
    EXPECT_TRUE(IsBackground({220, 200}));
    EXPECT_TRUE(IsBackground({100, 270}));
}

// The child is opaque white itself, so only the group's alpha can dim it: red comes to about (255
// + 20) / 2 = 137.
TEST_P(OffscreenTest, AlphaMultipliesDownTheTreeAndClearDrawsNothing) {
    qv::Node& group = scene.Add("group");
    group.alpha = 0.5f;
    Box(group, {0, 0}, {200, 200}, qv::Color::White());
    Box(scene, {300, 0}, {200, 200}, qv::Color::Clear());
    Render();
    const qvtest::Rgb half = At({0, 0});
    // Half white over the background.
    EXPECT_NEAR(half.r, (255 + kBackground.r) / 2, 4);
    EXPECT_NEAR(half.b, (255 + kBackground.b) / 2, 4);
    EXPECT_TRUE(IsBackground({300, 0}));
}

// The children are active and opaque in themselves, so a red pixel here would mean that the
// parent's state was ignored.
TEST_P(OffscreenTest, InactiveSubtreesAndFullyTransparentGroupsAreSkipped) {
    qv::Node& hidden = scene.Add("hidden");
    Box(hidden, {0, 0}, {200, 200}, kRed);
    hidden.SetActive(false);
    qv::Node& faded = scene.Add("faded");
    faded.alpha = 0;
    Box(faded, {300, 0}, {200, 200}, kRed);
    Render();
    EXPECT_TRUE(IsBackground({0, 0}));
    EXPECT_TRUE(IsBackground({300, 0}));
}

// The first two boxes overlap from x = -50 to 150, so x = 50 shows which is on top and x = -100
// shows red alone. The persistent box is added before the red one at the same place, which shows
// that the root decides there, not the order of adding.
TEST_P(OffscreenTest, LaterSiblingsAndThePersistentRootDrawOnTop) {
    Box(scene, {0, 0}, {300, 300}, kRed);
    Box(scene, {100, 0}, {300, 300}, kBlue);
    Box(persistent, {-300, 0}, {200, 200}, kBlue);
    Box(scene, {-300, 0}, {200, 200}, kRed);
    Render();
    EXPECT_TRUE(Near(At({-100, 0}), kRed));
    EXPECT_TRUE(Near(At({50, 0}), kBlue));
    EXPECT_TRUE(Near(At({-300, 0}), kBlue));  // persistent over the scene
}

// The rounding at the top left has its centre at (-120, 20). The point (-196, 96) is 76 units away
// on both axes, about 107 in all, so it lies outside the radius of 80.
TEST_P(OffscreenTest, RoundedCornersLeaveTheCornerClear) {
    qv::Node& n = Box(scene, {0, 0}, {400, 200}, kRed);
    n.visual.cornerRadius = 80;
    Render();
    EXPECT_TRUE(IsBackground({-196, 96}));  // inside the square corner, outside the rounding
    EXPECT_TRUE(Near(At({-196, 0}), kRed));
    EXPECT_TRUE(Near(At({0, 96}), kRed));
}

// The edges are at 200 units from the centre: the blue points lie 10 units inside them, within the
// outline's width, and (-215, 0) lies 15 units outside.
TEST_P(OffscreenTest, OutlineIsDrawnAlongTheEdgeOnly) {
    qv::Node& n = Box(scene, {0, 0}, {400, 400}, qv::Color::White());
    n.visual.outlineColor = kBlue;
    n.visual.outlineWidth = 20;
    Render();
    EXPECT_TRUE(Near(At({-190, 0}), kBlue));
    EXPECT_TRUE(Near(At({0, 190}), kBlue));
    EXPECT_TRUE(Near(At({0, 0}), qv::Color::White()));
    EXPECT_TRUE(IsBackground({-215, 0}));
}

// A quarter of 400 is 100 units, so red runs from x = -200 to -100. The unfilled rest draws
// nothing and leaves the background visible.
TEST_P(OffscreenTest, FillAmountFillsFromTheLeft) {
    qv::Node& bar = Box(scene, {0, 0}, {400, 60}, kRed);
    bar.visual.fillAmount = 0.25f;
    Render();
    EXPECT_TRUE(Near(At({-150, 0}), kRed));
    EXPECT_TRUE(IsBackground({-50, 0}));
    EXPECT_TRUE(IsBackground({150, 0}));
}

// With both scaled, the box spans x 150 to 250. If only the position were scaled it would end at
// 225, short of the point at 245; x = 100 is where an unscaled position would put it.
TEST_P(OffscreenTest, ScaleAppliesToSizeAndChildrenPositions) {
    qv::Node& group = scene.Add("group");
    group.scale = {2, 2};
    group.localPosition = {0, 0};
    Box(group, {100, 0}, {50, 50}, kRed);  // drawn at x = 200, 100 wide
    Render();
    EXPECT_TRUE(Near(At({200, 0}), kRed));
    EXPECT_TRUE(Near(At({245, 45}), kRed));
    EXPECT_TRUE(IsBackground({100, 0}));
}

// Turned, the bar reaches 200 units to each side but only 20 up and down, so (100, 0) becomes red
// and (0, 100), red before the turn, becomes background.
TEST_P(OffscreenTest, RotationTurnsANodeAndItsChildrenAboutItsCentre) {
    qv::Node& bar = Box(scene, {0, 0}, {40, 400}, kRed);  // tall
    bar.rotation = 90;
    Box(bar, {0, 150}, {40, 40}, kBlue);  // near its top end before turning
    Render();
    EXPECT_TRUE(Near(At({100, 0}), kRed));  // now wide
    EXPECT_TRUE(IsBackground({0, 100}));
    // Counter-clockwise: the top end swings to the left.
    EXPECT_TRUE(Near(At({-150, 0}), kBlue));
}

// The list shows y from -200 to 200 only, while the red box reaches from -500 to 500.
TEST_P(OffscreenTest, ScrollListClipsAndOffsetsItsChildren) {
    qv::Node& list = scene.Add("list", qv::NodeKind::ScrollList);
    list.size = {400, 400};
    Box(list, {0, 0}, {300, 1000}, kRed);  // taller than the list
    list.scroll.offset = 0;
    Render();
    EXPECT_TRUE(Near(At({0, 190}), kRed));
    EXPECT_TRUE(IsBackground({0, 250}));  // clipped above the list
    EXPECT_TRUE(IsBackground({0, -250}));

    // Scrolled by 200, the row lands at y = -300 + 200 = -100. The tall box still covers that
    // spot, so the row shows only because it was added later.
    qv::Node& row = Box(list, {0, -300}, {300, 50}, kBlue);  // below the list's bottom edge
    (void)row;
    list.scroll.offset = 200;  // content moves up by 200
    Render();
    EXPECT_TRUE(Near(At({0, -100}), kBlue));
}

// Points are relative to the line's node, and the holder moves them down by 400: the middle of the
// first segment, (-150, 100), is drawn at (-150, -300).
TEST_P(OffscreenTest, LineFollowsItsPointsWithItsWidth) {
    qv::Node& holder = scene.Add("holder");
    holder.localPosition = {0, -400};
    qv::Node& line = holder.Add("line", qv::NodeKind::Line);
    line.line.points = {{-300, 0}, {0, 200}, {300, 0}};
    line.line.width = 30;
    line.line.color = kBlue;
    Render();
    EXPECT_TRUE(Near(At({-150, -300}), kBlue));  // on the first segment
    EXPECT_TRUE(Near(At({0, -200}), kBlue));     // at the corner
    EXPECT_TRUE(Near(At({300, -400}), kBlue));   // the round end
    EXPECT_TRUE(IsBackground({0, -350}));
    // The 40 units are measured straight up; square to the sloping segment it is about 33, still
    // well beyond the half width.
    EXPECT_TRUE(IsBackground({-150, -260}));  // 40 units off a 15-unit half width
}

TEST_P(OffscreenTest, LabelDrawsTextInItsColourInsideItsBox) {
    qv::Node& label = scene.Add("label", qv::NodeKind::Label);
    label.size = {600, 120};
    label.text.value = "HELLO";
    label.text.fontSize = 90;
    label.text.color = qv::Color::White();
    Render();
    int white = 0;
    // Samples a grid over the label's whole box instead of fixed points, so the test does not
    // depend on the exact letter shapes. The tolerance of 30 counts nearly white pixels but not
    // the darker blended edges.
    for (float x = -300; x <= 300; x += 4)
        for (float y = -60; y <= 60; y += 4)
            if (Near(At({x, y}), qv::Color::White(), 30)) ++white;
    EXPECT_GT(white, 40);
    EXPECT_TRUE(IsBackground({0, 100}));
    EXPECT_TRUE(IsBackground({-320, 0}));
}

TEST_P(OffscreenTest, TextAlignmentPlacesTheBlockAtTheEdges) {
    // Counts the sampled points between two x positions that are not background. IsBackground
    // allows a difference of only 2, so even faint glyph edges count as ink and a result of 0
    // means an empty strip.
    auto inkColumns = [this](float from, float to) {
        int ink = 0;
        for (float x = from; x <= to; x += 4)
            for (float y = -30; y <= 30; y += 4)
                if (!IsBackground({x, y})) ++ink;
        return ink;
    };
    // The box spans x -400 to 400; the two strips checked are its outermost 100 units on each
    // side.
    qv::Node& label = scene.Add("label", qv::NodeKind::Label);
    label.size = {800, 100};
    label.text.value = "ab";
    label.text.fontSize = 60;
    label.text.color = qv::Color::White();
    label.text.align = qv::TextAlign::Left;
    Render();
    EXPECT_GT(inkColumns(-400, -300), 0);
    EXPECT_EQ(inkColumns(300, 400), 0);
    // Changing the same node also checks that the next frame uses the new alignment: the left
    // strip must be empty again.
    label.text.align = qv::TextAlign::Right;
    Render();
    EXPECT_EQ(inkColumns(-400, -300), 0);
    EXPECT_GT(inkColumns(300, 400), 0);
}

// The toggle spans x -85 to 85, so 50 units to either side falls on the knob or on the bare track,
// depending on the state.
TEST_P(OffscreenTest, ToggleShowsItsStateByTheKnob) {
    qv::Node& t = scene.Add("toggle", qv::NodeKind::Toggle);
    t.size = {170, 84};
    t.visual.color = kBlue;
    t.control.isOn = true;
    Render();
    EXPECT_TRUE(Near(At({50, 0}), qv::Color::White(), 10));  // knob on the right
    EXPECT_TRUE(Near(At({-50, 0}), kBlue, 10));
    t.control.isOn = false;
    Render();
    EXPECT_TRUE(Near(At({-50, 0}), qv::Color::White(), 10));
    EXPECT_FALSE(Near(At({50, 0}), kBlue, 30));  // the track greys out
}

// The samples lie 30 units in from the ends, clear of the short caption in the middle. When off,
// they must be neither the lit blue nor a white knob.
TEST_P(OffscreenTest, ToggleWithACaptionIsAPillThatLightsUp) {
    qv::Node& t = scene.Add("toggle", qv::NodeKind::Toggle);
    t.size = {300, 90};
    t.visual.color = kBlue;
    t.text.value = "A/D";
    t.text.color = qv::Color::White();
    t.control.isOn = true;
    Render();
    EXPECT_TRUE(Near(At({-120, 0}), kBlue, 10));  // no knob at either end
    EXPECT_TRUE(Near(At({120, 0}), kBlue, 10));
    t.control.isOn = false;
    Render();
    EXPECT_FALSE(Near(At({-120, 0}), kBlue, 30));
    EXPECT_FALSE(Near(At({-120, 0}), qv::Color::White(), 30));
}

// Half of 400 units puts the end of the fill at x = 0, with the samples well to either side of it.
TEST_P(OffscreenTest, SliderFillsUpToItsValue) {
    qv::Node& s = scene.Add("slider", qv::NodeKind::Slider);
    s.size = {400, 60};
    s.visual.color = kRed;
    s.control.value = 0.5f;
    Render();
    EXPECT_TRUE(Near(At({-150, 0}), kRed, 10));
    EXPECT_FALSE(Near(At({150, 0}), kRed, 10));
}

// The two frames differ only in the interactable flag, so the fade is measured against the same
// button and not against a fixed colour.
TEST_P(OffscreenTest, ControlThatCannotBePressedIsFaded) {
    qv::Node& b = scene.Add("button", qv::NodeKind::Button);
    b.size = {300, 100};
    b.visual.color = qv::Color::White();
    Render();
    const qvtest::Rgb enabled = At({0, 0});
    b.control.interactable = false;
    Render();
    const qvtest::Rgb disabled = At({0, 0});
    EXPECT_GT(enabled.r, disabled.r + 50);
}

// The background in the gap also shows that a sprite takes the place of the plain panel; otherwise
// the node's red would fill it.
TEST_P(OffscreenTest, IconsAreTintedWithTheNodeColour) {
    qv::Node& coin = Box(scene, {0, 0}, {200, 200}, kRed);
    coin.visual.sprite = "icon:pause";
    Render();
    EXPECT_TRUE(Near(At({-32, 0}), kRed, 12));  // the left bar
    EXPECT_TRUE(IsBackground({0, 0}));          // the gap between the bars
}

// Two frames ask for the same missing picture, so a count of 1 shows that the failure is
// remembered and not reported on every frame.
TEST_P(OffscreenTest, UnknownPicturesDrawNothingAndAreLoggedOnce) {
    std::vector<std::string> lines;
    qv::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    qv::Node& n = Box(scene, {0, 0}, {200, 200}, kRed);
    n.visual.sprite = "icon:no-such-thing";
    Render();
    Render();
    // The sink writes to the local vector by reference, so it is replaced before that vector goes
    // out of scope.
    qv::SetLogSink({});
    EXPECT_TRUE(IsBackground({0, 0}));
    int mentions = 0;
    for (const std::string& l : lines)
        if (l.find("icon:no-such-thing") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
}

// A small one-colour PNG, written by SDL_image.
std::string SolidPng(qv::Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    std::string png(4096, '\0');
    // The memory stream cannot grow, so the picture must fit in the 4096 bytes; 8 x 8 pixels of
    // one colour do so easily.
    SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The last argument, 0, leaves the stream open, because its position is still needed as the
    // length of the PNG. EXPECT is used since ASSERT cannot return from a function that gives a
    // value.
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    png.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return png;
}

TEST_P(OffscreenTest, PicturesObtainedWhileRunningAreDrawnFromThePictureStore) {
    qv::PictureStore store;
    qv::Node& photo = Box(scene, {0, 0}, {200, 200}, qv::Color::White());
    // White as the node colour leaves the picture's own colours unchanged by tinting.
    photo.visual.sprite = "photo:7";
    Render();
    EXPECT_TRUE(IsBackground({0, 0}));  // no store: nothing
    renderer->sprites().SetPictureStore(&store);
    Render();
    EXPECT_TRUE(IsBackground({0, 0}));  // not stored yet: nothing, and it may come later
    // The name was asked for in the frames before and found missing. That miss must not be
    // remembered, or the picture would stay invisible once stored.
    store.Set("photo:7", SolidPng(kRed));
    Render();
    EXPECT_TRUE(Near(At({0, 0}), kRed, 12));
    // The name stays the same, so a picture cached by name alone would still show red here.
    store.Set("photo:7", SolidPng(qv::Color{40, 200, 60, 255}));  // a new revision
    Render();
    EXPECT_TRUE(Near(At({0, 0}), qv::Color{40, 200, 60, 255}, 12));
    store.Set("photo:8", "not a png");
    photo.visual.sprite = "photo:8";
    Render();
    EXPECT_TRUE(IsBackground({0, 0}));
    store.Set("icon:coin", SolidPng(kRed));  // the store holds "photo:" names only
    EXPECT_EQ(store.Find("icon:coin"), nullptr);
}

TEST_P(OffscreenTest, LetterTilesOfTheTwoThemesLookClearlyDifferent) {
    // The tile's face below its letter (the highlight lies along the top, above the letter).
    auto meanBrightness = [this](float cx) {
        // Eleven points, from 40 units left of the centre to 40 right, on a row 18 units above the
        // tile's bottom edge.
        int sum = 0, count = 0;
        for (float x = cx - 40; x <= cx + 40; x += 8)
            for (float y : {-52.0f}) {
                const qvtest::Rgb p = At({x, y});
                sum += (p.r + p.g + p.b) / 3;
                ++count;
            }
        return sum / count;
    };
    Box(scene, {-200, 0}, {140, 140}, qv::Color::White()).visual.sprite = "letter:theme1:Q";
    Box(scene, {200, 0}, {140, 140}, qv::Color::White()).visual.sprite = "letter:theme2:Q";
    Render();
    EXPECT_GT(meanBrightness(-200), 170);  // warm light tile
    EXPECT_LT(meanBrightness(200), 90);    // dark tile
}

TEST(OffscreenRendererTest, PictureFileOverridesTheBuiltInDrawing) {
    constexpr int kWidth = 540;
    constexpr int kHeight = 960;
    qv::Node scene("scene");
    qv::Node persistent("persistent");
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pictures");
    // The renderer gets this folder as its whole content folder, so the fonts must be there as
    // well as the pictures.
    std::filesystem::copy(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "fonts", dir / "fonts");
    {
        qv::sdl::SurfacePtr green = qv::sdl::MakeArgbSurface(8, 8);
        SDL_FillRect(green.get(), nullptr, SDL_MapRGBA(green->format, 0, 200, 0, 255));
        // The sprite name "icon:coin" is looked up as icon_coin.png, with an underscore for the
        // colon.
        ASSERT_EQ(IMG_SavePNG(green.get(), (dir / "pictures" / "icon_coin.png").string().c_str()),
                  0);
    }
    {
        // The inner scope closes the stream, so the bytes are on disk before the renderer looks
        // for the file.
        std::ofstream broken(dir / "pictures" / "icon_lock.png", std::ios::binary);
        broken << "\x89PNG but not really";
    }
    std::vector<std::string> lines;
    qv::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    qv::OffscreenRenderer own(dir, kWidth, kHeight);
    ASSERT_TRUE(own.ok()) << own.error();
    qv::Node& coin = scene.Add("coin");
    coin.size = {200, 200};
    coin.visual.color = qv::Color::White();
    coin.visual.sprite = "icon:coin";
    qv::Node& lock = scene.Add("lock");
    lock.localPosition = {0, 400};
    lock.size = {200, 200};
    lock.visual.color = qv::Color::White();
    lock.visual.sprite = "icon:lock";  // a broken file: logged, drawn as nothing
    own.Render(scene, persistent);
    own.Render(scene, persistent);
    qv::SetLogSink({});
    // The coin sits at the canvas origin, which is the middle pixel. Pixels are packed as ARGB, so
    // green is in bits 8 to 15 and red in bits 16 to 23.
    const unsigned v = own.PixelAt(kWidth / 2, kHeight / 2);
    EXPECT_EQ((v >> 8) & 0xFF, 200u);
    EXPECT_EQ((v >> 16) & 0xFF, 0u);
    // The lock's 400 canvas units are 200 pixels at this size, and pixel rows count downwards,
    // hence the minus. This scene has no background node, so an untouched corner pixel serves for
    // comparison.
    EXPECT_EQ(own.PixelAt(kWidth / 2, kHeight / 2 - 200), own.PixelAt(5, 5));  // background only
    int complaints = 0;
    for (const std::string& l : lines)
        if (l.find("icon:lock") != std::string::npos) ++complaints;
    EXPECT_EQ(complaints, 1);
    std::filesystem::remove_all(dir);
}

// --- a steady frame renders no text and paints no picture, and makes no C++ allocation

std::size_t allocations = 0;
// Starts false by constant initialisation, so allocations made before main are let through
// uncounted.
bool countAllocations = false;

}  // namespace

// A counting replacement of the global allocator (g++ cannot see that these pair up with each
// other and warns about free on memory from new).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replaces operator new for the whole test program, not just this test. The default array form
// calls it too, but over-aligned allocations and plain malloc calls, such as those in C libraries,
// are not counted.
void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    // malloc(0) may return null, which would look like running out of memory, so a size of 0 asks
    // for 1 byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Must use free, because the memory comes from malloc above; a null pointer is harmless to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

TEST_P(OffscreenTest, SteadyFrameRendersNothingNewAndAllocatesNothing) {
    // Five rows of eight cells. The labels run from A to Z and then from A to N, so some of the
    // texts repeat.
    for (int i = 0; i < 40; ++i) {
        qv::Node& cell =
            Box(scene, {-400.0f + static_cast<float>(i % 8) * 110, static_cast<float>(i / 8) * 110},
                {100, 100}, qv::Color::White());
        cell.visual.cornerRadius = 12;
        cell.visual.outlineColor = kBlue;
        cell.visual.outlineWidth = 3;
        qv::Node& label = cell.Add("value", qv::NodeKind::Label);
        label.size = {100, 100};
        label.text.value = std::string(1, static_cast<char>('A' + i % 26));
        label.text.color = kBlue;
    }
    Box(scene, {0, -500}, {150, 150}, qv::Color::White()).visual.sprite = "letter:theme1:W";
    qv::Node& line = scene.Add("line", qv::NodeKind::Line);
    line.line.points = {{-300, -700}, {0, -600}, {300, -700}};
    line.line.color = kRed;
    Render();  // the first frame fills the caches
    Render();
    auto& r = *renderer;
    // The counters run over the renderer's lifetime, so the steady frame is judged by whether they
    // move past these values.
    const size_t texts = r.textCache().renders();
    const size_t pictures = r.sprites().loads();
    allocations = 0;
    countAllocations = true;
    Render();
    // Counting stops before the checks, as the test framework may allocate memory itself.
    countAllocations = false;
    EXPECT_EQ(r.textCache().renders(), texts);
    EXPECT_EQ(r.sprites().loads(), pictures);
    EXPECT_EQ(allocations, 0u);
    // Guards against passing on an empty frame: 40 cells, 40 labels, the tile, the line and the
    // background make 83 nodes.
    EXPECT_GT(r.lastFrame().nodesDrawn, 80u);
}

// No size is passed, so the file read back must have the default screenshot size.
TEST(OffscreenRendererTest, SavesTheFrameAsAPngOfItsSize) {
    qv::OffscreenRenderer offscreen(QUORVELLE_CONTENT_DIR);
    ASSERT_TRUE(offscreen.ok()) << offscreen.error();
    qv::Node scene("scene");
    qv::Node persistent("persistent");
    offscreen.Render(scene, persistent);
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("qv-frame-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(offscreen.SavePng(file, &error)) << error;
    qv::sdl::SurfacePtr back(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, qv::OffscreenRenderer::kScreenshotWidth);
    EXPECT_EQ(back->h, qv::OffscreenRenderer::kScreenshotHeight);
    std::filesystem::remove(file);

    // Saving into a folder that does not exist must return false and name the path in the error,
    // not fail silently.
    EXPECT_FALSE(offscreen.SavePng("/nonexistent-folder/frame.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/frame.png"), std::string::npos);
}

// Runs the fixture's tests once per target, with BackendName supplying the last part of each
// test's name.
INSTANTIATE_TEST_SUITE_P(BothTargets, OffscreenTest,
                         ::testing::Values(qvtest::Backend::Surface, qvtest::Backend::SdlRenderer),
                         qvtest::BackendName);

}  // namespace
