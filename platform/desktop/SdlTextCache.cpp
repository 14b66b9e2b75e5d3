// Text layout and the cache of rendered text blocks.
#include "platform/desktop/SdlTextCache.h"

#include <algorithm>

namespace qv::sdl {
namespace {

// The three flags take bits 0 to 2 and the alignment starts at bit 3, so they cannot overlap: bold
// with preferOneLine and an alignment of 1 gives 1 + 4 + 8 = 13.
std::uint64_t HashRequest(const TextRequest& r) {
    std::uint64_t h = HashBytes(r.text);
    h = HashValue(static_cast<std::uint64_t>(r.pixelSize), h);
    h = HashValue(static_cast<std::uint64_t>(r.minPixelSize), h);
    h = HashValue(static_cast<std::uint64_t>(r.boxWidth), h);
    h = HashValue(static_cast<std::uint64_t>(r.boxHeight), h);
    h = HashValue((r.bold ? 1u : 0u) | (r.bestFit ? 2u : 0u) | (r.preferOneLine ? 4u : 0u) |
                      (static_cast<std::uint64_t>(r.align) << 3),
                  h);
    return h;
}

// Decides a cache hit, since different requests may share a hash. A new TextRequest field that
// affects the picture must be compared here, or Get would return a block rendered for another
// value; adding it to HashRequest as well keeps such requests apart.
bool SameRequest(const TextRequest& a, const TextRequest& b) {
    return a.text == b.text && a.pixelSize == b.pixelSize && a.minPixelSize == b.minPixelSize &&
           a.bold == b.bold && a.bestFit == b.bestFit && a.preferOneLine == b.preferOneLine &&
           a.align == b.align && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight;
}

}  // namespace

SdlTextCache::SdlTextCache(DrawTarget& target, const SdlFonts& fonts, size_t capacity)
    : target_(target), fonts_(fonts), blocks_(capacity) {}

// The lines are views into `text` and are valid only as long as it is. Empty text gives one empty
// line, and a trailing newline adds an empty last line. A maxWidth of 0 breaks at newlines only.
void SdlTextCache::Wrap(std::string_view text, bool bold, int size, int maxWidth,
                        std::vector<std::string_view>& lines) const {
    lines.clear();
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view paragraph = text.substr(start, end - start);
        start = end + 1;
        if (maxWidth <= 0 || fonts_.LineWidth(paragraph, bold, size) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy word wrap: a line takes words while it fits; a word wider than the box stays
        // alone on its line.
        size_t lineStart = 0;
        size_t lineEnd = 0;  // end of the last word that fits
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
            const std::string_view candidate = paragraph.substr(lineStart, wordEnd - lineStart);
            // The first test makes sure the line already holds a word, so a too-wide word is not
            // preceded by an empty line. With room for five equal-width characters, "aa bb cc"
            // becomes "aa bb" and "cc"; the space at the break is dropped.
            if (lineEnd > lineStart && fonts_.LineWidth(candidate, bold, size) > maxWidth) {
                lines.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
                lineStart = pos;
            }
            lineEnd = wordEnd;
            pos = wordEnd + 1;
        }
        lines.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
    }
}

// Fills `out` completely even when it returns false, and Layout relies on that for text that
// overflows. A box side of 0 sets no limit. A single word wider than the box fails the width test
// even with wrapping.
bool SdlTextCache::Fits(const TextRequest& r, int size, bool wrap, TextLayout& out) const {
    out.pixelSize = size;
    out.lineSkip = fonts_.LineSkip(r.bold, size);
    Wrap(r.text, r.bold, size, wrap ? r.boxWidth : 0, out.lines);
    out.width = 0;
    for (std::string_view line : out.lines)
        out.width = std::max(out.width, fonts_.LineWidth(line, r.bold, size));
    out.height = static_cast<int>(out.lines.size()) * out.lineSkip;
    const bool fitsWidth = r.boxWidth <= 0 || out.width <= r.boxWidth;
    const bool fitsHeight = r.boxHeight <= 0 || out.height <= r.boxHeight;
    return fitsWidth && fitsHeight;
}

// A binary search, which assumes that when a size fits, the smaller ones do too. From 24 to 40 it
// tries 32 first, then 36 if that fits or 27 if not. An empty range returns `lo` with `found`
// false.
int SdlTextCache::LargestFitting(const TextRequest& r, int lo, int hi, bool wrap,
                                 bool* found) const {
    int best = lo;
    *found = false;
    TextLayout probe;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (Fits(r, mid, wrap, probe)) {
            best = mid;
            *found = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// The returned lines point into r.text, which must outlive the layout. The minimum is clamped to
// the wanted size, so the search range is never inverted by the request.
TextLayout SdlTextCache::Layout(const TextRequest& r) const {
    TextLayout layout;
    const int wanted = std::clamp(r.pixelSize, 1, SdlFonts::kMaxPixelSize);
    const int minimum = std::clamp(r.minPixelSize, 1, wanted);
    if (!r.bestFit) {
        Fits(r, wanted, true, layout);
        return layout;
    }
    bool found = false;
    if (r.preferOneLine) {
        // Rounds 60 % up: a wanted size of 41 gives 255 / 10 = 25. The request's own minimum
        // applies if it is higher.
        const int floor = std::max(minimum, (wanted * 6 + 9) / 10);
        const int size = LargestFitting(r, floor, wanted, false, &found);
        if (found) {
            // The search keeps only the size, and its last probe may have been a size that failed,
            // so the layout is built again.
            Fits(r, size, false, layout);
            return layout;
        }
    }
    if (Fits(r, wanted, true, layout)) return layout;
    // Best fit: the largest size between the minimum and the wanted size whose block fits.
    const int size = LargestFitting(r, minimum, wanted - 1, true, &found);
    Fits(r, size, true, layout);
    return layout;
}

// `owner` receives the image and the block only points to it, so the two must be kept together.
// Without a font, a visible size or an image, the block has a null image and zero width and
// height.
TextBlock SdlTextCache::Render(const TextLayout& layout, const TextRequest& r, ImagePtr& owner) {
    TextBlock block;
    block.pixelSize = layout.pixelSize;
    TTF_Font* font = fonts_.Get(r.bold, layout.pixelSize);
    if (!font || layout.width <= 0 || layout.height <= 0) return block;
    SurfacePtr canvas = MakeArgbSurface(layout.width, layout.height);
    if (!canvas) return block;
    // White with zero alpha, so that blending the glyphs in keeps their colour white.
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    int y = 0;
    for (std::string_view line : layout.lines) {
        // Blank lines are not rendered, but y still advances below, so they keep their height.
        if (!line.empty()) {
            line_.assign(line);
            SurfacePtr glyphs(
                TTF_RenderUTF8_Blended(font, line_.c_str(), SDL_Color{255, 255, 255, 255}));
            if (glyphs) {
                int x = 0;
                if (r.align == TextAlign::Center) x = (layout.width - glyphs->w) / 2;
                if (r.align == TextAlign::Right) x = layout.width - glyphs->w;
                SDL_Rect at{x, y, glyphs->w, glyphs->h};
                SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(glyphs.get(), nullptr, canvas.get(), &at);
            }
        }
        y += layout.lineSkip;
    }
    owner = target_.MakeImage(*canvas);
    if (!owner) return block;
    block.image = owner.get();
    block.width = layout.width;
    block.height = layout.height;
    ++renders_;
    return block;
}

// On a miss the text is copied first and the request pointed at that copy, so the caller's string
// need not outlive the call. Blocks without an image are cached too, so blank text is not laid out
// again while its entry stays.
const TextBlock& SdlTextCache::Get(const TextRequest& request) {
    const std::uint64_t hash = HashRequest(request);
    if (Entry* hit =
            blocks_.Find(hash, [&](const Entry& e) { return SameRequest(e.request, request); }))
        return hit->block;
    Entry entry;
    entry.text.assign(request.text);
    entry.request = request;
    entry.request.text = entry.text;
    const TextLayout layout = Layout(entry.request);
    entry.block = Render(layout, entry.request, entry.image);
    // Moving the entry moves only the owning pointer, not the image, so block.image stays valid.
    // The text view does not: a short string keeps its characters inside the string object, whose
    // address changes.
    Entry& stored = blocks_.Insert(hash, std::move(entry));
    stored.request.text = stored.text;  // the string moved with the entry; point at its new home
    return stored.block;
}

}  // namespace qv::sdl
