// SdlDrawTarget: where the tree renderer's drawing goes. Two kinds exist: a window's SDL renderer
// (SdlRendererTarget, usually on the GPU) and a memory surface drawn by our own software
// rasteriser (SdlSurfaceTarget, for offscreen pictures, where SDL's software renderer is too
// slow). The renderer only ever asks for these few operations, all in output pixels.
//
// Pictures are uploaded once as Images owned by whoever asked for them (the text and picture
// caches); an Image must not outlive its target.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "platform/Math.h"

namespace qv::sdl {

// A picture uploaded to a target; only the target that made it may draw it.
class Image {
  public:
    Image() : id(NextId()) {}
    virtual ~Image() = default;
    int width = 0;
    int height = 0;
    // Tells this picture from every other one of the run (an address may be reused after an
    // image is released): frames compare what they drew by it.
    const std::uint64_t id;
    // Whoever changes the pixels of an image after making it (a video frame) counts it up, so
    // that the frames that show it are drawn again.
    std::uint64_t revision = 0;

  private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
};
using ImagePtr = std::unique_ptr<Image>;

// The output pixels a Copy of `source` into `dst`, turned by `degrees`, may change: an unturned
// copy of the same size lands on whole pixels; any other is sampled over the bounds of the turned
// rectangle, with a pixel to spare for the smooth edge.
inline bool CopiesExactly(const SDL_Rect& source, const SDL_FRect& dst, float degrees) {
    return degrees == 0 && std::fabs(dst.w - static_cast<float>(source.w)) < 0.5f &&
           std::fabs(dst.h - static_cast<float>(source.h)) < 0.5f;
}
inline SDL_Rect CopyBounds(const SDL_Rect& source, const SDL_FRect& dst, float degrees) {
    if (CopiesExactly(source, dst, degrees))
        return SDL_Rect{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                        source.w, source.h};
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::fabs(std::cos(rad));
    const float s = std::fabs(std::sin(rad));
    const float ex = c * dst.w * 0.5f + s * dst.h * 0.5f;
    const float ey = s * dst.w * 0.5f + c * dst.h * 0.5f;
    const float cx = dst.x + dst.w * 0.5f;
    const float cy = dst.y + dst.h * 0.5f;
    return SDL_Rect{static_cast<int>(std::floor(cx - ex)), static_cast<int>(std::floor(cy - ey)),
                    static_cast<int>(std::ceil(2 * ex)) + 2,
                    static_cast<int>(std::ceil(2 * ey)) + 2};
}

class DrawTarget {
  public:
    virtual ~DrawTarget() = default;

    virtual Vec2 OutputSize() const = 0;
    // Fills the whole output, ignoring the clip.
    virtual void Clear(SDL_Color colour) = 0;
    // Later drawing stays inside `clip`; null removes the clip.
    virtual void SetClip(const SDL_Rect* clip) = 0;
    // A rectangle blended over what is there (written as is when opaque).
    virtual void FillRect(const SDL_Rect& rect, SDL_Color colour) = 0;
    // Uploads a straight-alpha ARGB8888 surface; null on failure.
    virtual ImagePtr MakeImage(SDL_Surface& surface) = 0;
    // Draws `source` of `image` (all of it when null) into `dst`, turned by `degrees` clockwise on
    // screen about the centre of `dst`, each pixel multiplied by `tint` (alpha included).
    virtual void Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst,
                      float degrees, SDL_Color tint) = 0;
    // Triangles with a colour per vertex (the fading fringes of smooth shapes and lines).
    virtual void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount) = 0;
    // A rectangle of whole pixels with round corners of `radius` pixels, filled or, with
    // `stroke` > 0, outlined that wide inside its edge. `corner` is a white disk (for a stroke, a
    // ring that wide) `radius` * 2 pixels across, or null for square corners. Drawn as bands of
    // FillRect and the four quarters of `corner`; a list records it as one operation.
    virtual void RoundedRect(const SDL_Rect& box, int radius, int stroke, SDL_Color colour,
                             const Image* corner);
    // Finishes queued drawing (a renderer's command queue).
    virtual void Flush() {}
    // Whether what was drawn stays on the output until drawn over (a memory surface), so that a
    // frame may redraw only what changed; a window's back buffer does not keep it.
    virtual bool KeepsPixels() const { return true; }
};

}  // namespace qv::sdl
