// SdlDirtyRegion: the pixels of the output that must be drawn again, as a few rectangles. Areas
// that overlap or lie close together are merged, so a frame replays its drawing over a handful
// of rectangles rather than hundreds of small ones; past kMaxRects the cheapest pairs merge.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <vector>

namespace qv::sdl {

class DirtyRegion {
  public:
    static constexpr std::size_t kMaxRects = 8;

    // Limits every rectangle to `bounds` (the output); call before adding.
    void Reset(const SDL_Rect& bounds);
    // Adds an area (empty ones are ignored).
    void Add(const SDL_Rect& area);
    // The whole output.
    void AddAll() { Add(bounds_); }

    bool empty() const { return rects_.empty(); }
    bool all() const;
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    long long area() const;  // pixels covered (the rectangles never overlap after Add)

  private:
    void MergeInto(std::size_t index);

    SDL_Rect bounds_{0, 0, 0, 0};
    std::vector<SDL_Rect> rects_;
};

// Helpers on SDL rectangles.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b);  // {x, y, 0, 0} when apart
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);
inline long long Area(const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
}
inline bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace qv::sdl
