// SdlTextCache: lays text out (line breaks, word wrap at the box width, best fit between a
// minimum and the wanted size) and keeps each laid-out block as one white image, so a label
// that does not change costs one lookup and one copy per frame. The renderer tints the image
// with the label's colour. Least recently used blocks are released beyond the capacity.
//
// Owns its images; the draw target and fonts must outlive it. Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Node.h"
#include "platform/desktop/SdlDrawTarget.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlLruCache.h"

namespace qv::sdl {

// What to lay out, in output pixels.
struct TextRequest {
    std::string_view text;
    int pixelSize = 40;     // the wanted size
    int minPixelSize = 12;  // best fit goes no lower
    bool bold = false;
    bool bestFit = false;  // shrink until the block fits the box
    // With best fit, stay on one line while a size of at least 60 % of the wanted one fits
    // (captions); only then wrap.
    bool preferOneLine = false;
    TextAlign align = TextAlign::Center;
    int boxWidth = 0;  // lines wrap at this width (0: no wrapping)
    int boxHeight = 0;
};

// Where each line goes and at what size.
struct TextLayout {
    int pixelSize = 0;
    int lineSkip = 0;
    int width = 0;  // widest line
    int height = 0;
    std::vector<std::string_view> lines;  // views into the request's text
};

// A laid-out block ready to draw.
struct TextBlock {
    const Image* image = nullptr;  // white glyphs with alpha; null for blank text
    int width = 0;
    int height = 0;
    int pixelSize = 0;
};

class SdlTextCache {
  public:
    SdlTextCache(DrawTarget& target, const SdlFonts& fonts, size_t capacity = 384);

    // The block for `request`, laid out and rendered on the first call.
    const TextBlock& Get(const TextRequest& request);

    // The layout alone (what Get renders).
    TextLayout Layout(const TextRequest& request) const;

    size_t size() const { return blocks_.size(); }
    // Blocks looked up from now on stay until the next call (they are drawn after the lookup).
    void BeginFrame() { blocks_.BeginFrame(); }
    // Blocks rendered since the cache was made (a steady frame renders none).
    size_t renders() const { return renders_; }

  private:
    struct Entry {
        std::string text;
        TextRequest request;  // its `text` points into `text` above
        TextBlock block;
        ImagePtr image;
    };
    void Wrap(std::string_view text, bool bold, int size, int maxWidth,
              std::vector<std::string_view>& lines) const;
    bool Fits(const TextRequest& r, int size, bool wrap, TextLayout& out) const;
    // The largest size in [lo, hi] whose block fits (lo if none does).
    int LargestFitting(const TextRequest& r, int lo, int hi, bool wrap, bool* found) const;
    TextBlock Render(const TextLayout& layout, const TextRequest& request, ImagePtr& owner);

    DrawTarget& target_;
    const SdlFonts& fonts_;
    LruCache<Entry> blocks_;
    size_t renders_ = 0;
    std::string line_;  // NUL-terminated copy of one line for SDL2_ttf
};

}  // namespace qv::sdl
