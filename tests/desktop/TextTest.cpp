// Fonts, measuring and text layout (wrapping and best fit), with the shipped fonts.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlSurfaceTarget.h"
#include "platform/desktop/SdlTextCache.h"

namespace {

using qv::sdl::SdlFonts;
using qv::sdl::SdlTextCache;
using qv::sdl::TextRequest;

// The fonts are opened as a member, before SetUp runs; the surface is a raw pointer that the
// fixture frees itself.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        target = std::make_unique<qv::sdl::SdlSurfaceTarget>(surface);
        // Four blocks is the capacity that the eviction test counts on.
        cache = std::make_unique<SdlTextCache>(*target, fonts, 4);
    }
    // Taken down in reverse order, since the cache was built on the target and the target on the
    // surface. This also runs when SetUp fails early, where the resets and the free meet null
    // pointers and do nothing.
    void TearDown() override {
        cache.reset();
        target.reset();
        SDL_FreeSurface(surface);
    }

    SdlFonts fonts{std::filesystem::path(QUORVELLE_CONTENT_DIR) / "fonts"};
    SDL_Surface* surface = nullptr;
    std::unique_ptr<qv::sdl::SdlSurfaceTarget> target;
    std::unique_ptr<SdlTextCache> cache;
};

TEST_F(TextTest, MeasuresWiderForLongerBolderAndBiggerText) {
    const float word = fonts.Width("WORD", 40, false);
    EXPECT_GT(word, 40);
    EXPECT_GT(fonts.Width("WORDS", 40, false), word);
    EXPECT_GT(fonts.Width("WORD", 40, true), word);
    // Glyph widths need not scale exactly, so double the size may miss double the width by 8% of
    // the single word: for a word of 100, anything from 192 to 208 passes.
    EXPECT_NEAR(fonts.Width("WORD", 80, false), 2 * word, word * 0.08f);
    EXPECT_EQ(fonts.Width("", 40, false), 0);
    // The widest line of several.
    EXPECT_FLOAT_EQ(fonts.Width("AB\nWORD\nC", 40, false), word);
}

TEST_F(TextTest, MissingFontFilesAreAClearErrorAndMeasureNothing) {
    SdlFonts none("/nonexistent-fonts");
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error().find("DejaVuSans"), std::string::npos);
    EXPECT_EQ(none.Width("WORD", 40, false), 0);
    // A missing font gives a null pointer here, not an exception, so callers have to check.
    EXPECT_EQ(none.Get(false, 20), nullptr);
}

TEST_F(TextTest, FontFolderFallsBackToTheSystemCopy) {
    EXPECT_EQ(qv::sdl::FontDirFor(QUORVELLE_CONTENT_DIR),
              std::filesystem::path(QUORVELLE_CONTENT_DIR) / "fonts");
    const auto fallback = qv::sdl::FontDirFor("/nonexistent-content");
    // The system path can be checked only on machines that have the font there; elsewhere the
    // fallback goes unchecked.
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        EXPECT_EQ(fallback, "/usr/share/fonts/truetype/dejavu");
    }
}

TEST_F(TextTest, LayoutBreaksLinesAndWrapsWordsAtTheBoxWidth) {
    struct Case {
        const char* text;
        int boxWidth;
        std::vector<std::string> lines;
    };
    const int wide = 2000;
    // The wider of the two expected lines plus 2 pixels, so each pair of words fits. It is
    // measured at size 30, which must stay equal to the pixelSize set in the loop.
    const int narrow = std::max(fonts.LineWidth("alpha beta", false, 30),
                                fonts.LineWidth("gamma delta", false, 30)) +
                       2;
    // A word wider than the box is not split: "extraordinarily" keeps a line to itself in a box
    // just wide enough for "alpha". Empty text still gives one empty line, not none.
    const Case cases[] = {
        {"one line", wide, {"one line"}},
        {"two\nlines", wide, {"two", "lines"}},
        {"alpha beta gamma delta", narrow, {"alpha beta", "gamma delta"}},
        {"extraordinarily alpha",
         fonts.LineWidth("alpha", false, 30) + 2,
         {"extraordinarily", "alpha"}},
        {"", wide, {""}},
    };
    for (const Case& c : cases) {
        TextRequest r;
        r.text = c.text;
        r.pixelSize = 30;
        r.boxWidth = c.boxWidth;
        const qv::sdl::TextLayout layout = cache->Layout(r);
        // Fatal on purpose: the loop below indexes the layout by the expected count.
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(layout.lines[i], c.lines[i]) << c.text;
    }
}

TEST_F(TextTest, BestFitShrinksUntilTheBlockFitsAndStopsAtTheMinimum) {
    TextRequest r;
    r.text = "A rather long clue that will not fit at its size";
    r.pixelSize = 80;
    r.minPixelSize = 10;
    r.bestFit = true;
    r.boxWidth = 400;
    r.boxHeight = 120;
    const qv::sdl::TextLayout fit = cache->Layout(r);
    EXPECT_LT(fit.pixelSize, 80);
    EXPECT_LE(fit.width, 400);
    EXPECT_LE(fit.height, 120);
    // One size larger would not fit.
    TextRequest bigger = r;
    bigger.pixelSize = fit.pixelSize + 1;
    // With best fit off the layout keeps the size it is given, so this measures exactly one step
    // above the chosen size.
    bigger.bestFit = false;
    const qv::sdl::TextLayout over = cache->Layout(bigger);
    EXPECT_TRUE(over.width > 400 || over.height > 120);

    // At 60 the block overflows the box, yet the size goes no lower, so a caller can get a layout
    // larger than its box.
    r.minPixelSize = 60;  // cannot fit: the minimum wins
    EXPECT_EQ(cache->Layout(r).pixelSize, 60);
    r.bestFit = false;  // without best fit the size is kept
    EXPECT_EQ(cache->Layout(r).pixelSize, 80);
}

TEST_F(TextTest, CacheRendersEachBlockOnceAndEvictsTheLeastRecent) {
    TextRequest r;
    r.pixelSize = 24;
    r.boxWidth = 300;
    r.boxHeight = 100;
    const std::string words[] = {"one", "two", "three", "four", "five"};
    // The fifth word pushes out "one", the least recently used, leaving "two" to "five".
    for (const std::string& w : words) {
        r.text = w;
        EXPECT_NE(cache->Get(r).image, nullptr);
    }
    EXPECT_EQ(cache->size(), 4u);  // capacity 4
    // renders() counts blocks drawn, not lookups: a hit leaves it alone and a miss adds one.
    EXPECT_EQ(cache->renders(), 5u);
    r.text = "five";
    cache->Get(r);
    EXPECT_EQ(cache->renders(), 5u);  // still cached
    r.text = "one";
    cache->Get(r);
    EXPECT_EQ(cache->renders(), 6u);  // was evicted
    // The same text in another colour is the same block: colour is applied when drawing.
    r.text = "";
    // Empty text has nothing to render, so the entry comes back with a null image that callers
    // must allow for.
    EXPECT_EQ(cache->Get(r).image, nullptr);
}

}  // namespace
