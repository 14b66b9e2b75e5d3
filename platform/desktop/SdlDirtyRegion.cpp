// Merging dirty rectangles.
#include "platform/desktop/SdlDirtyRegion.h"

#include <algorithm>
#include <limits>

namespace qv::sdl {
namespace {

// Two areas are drawn as one when that adds at most this many pixels: each replayed rectangle
// walks the whole draw list, so a few spare pixels are cheaper than another pass.
constexpr long long kMergeSlack = 64 * 64;

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

long long MergeCost(const SDL_Rect& a, const SDL_Rect& b) {
    return Area(Union(a, b)) - Area(a) - Area(b);
}

}  // namespace

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{a.x, a.y, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Area(a) == 0) return b;
    if (Area(b) == 0) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w);
    const int y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void DirtyRegion::Reset(const SDL_Rect& bounds) {
    bounds_ = bounds;
    rects_.clear();
}

bool DirtyRegion::all() const {
    return rects_.size() == 1 && Contains(rects_.front(), bounds_);
}

long long DirtyRegion::area() const {
    long long total = 0;
    for (const SDL_Rect& r : rects_)
        total += Area(r);
    return total;
}

void DirtyRegion::Add(const SDL_Rect& area) {
    const SDL_Rect r = Intersection(area, bounds_);
    if (Area(r) == 0) return;
    for (const SDL_Rect& have : rects_)
        if (Contains(have, r)) return;
    rects_.push_back(r);
    MergeInto(rects_.size() - 1);
    while (rects_.size() > kMaxRects) {
        // Too many: merge the pair that adds the fewest pixels.
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size(); ++b)
                if (const long long cost = MergeCost(rects_[a], rects_[b]); cost < best) {
                    best = cost;
                    bestA = a;
                    bestB = b;
                }
        rects_[bestA] = Union(rects_[bestA], rects_[bestB]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
        MergeInto(bestA);  // bestA < bestB: erasing bestB left it in place
    }
}

void DirtyRegion::MergeInto(std::size_t index) {
    // The grown rectangle may now overlap others; keep merging until it stands alone, so that no
    // pixel is replayed twice.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (i == index) continue;
            if (!Overlap(rects_[i], rects_[index]) &&
                MergeCost(rects_[i], rects_[index]) > kMergeSlack)
                continue;
            rects_[index] = Union(rects_[index], rects_[i]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < index) --index;
            merged = true;
            break;
        }
    }
}

}  // namespace qv::sdl
