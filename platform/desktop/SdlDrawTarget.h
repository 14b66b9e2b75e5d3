// SdlDrawTarget: where the tree renderer's drawing goes. Two kinds exist: a window's SDL renderer
// (SdlRendererTarget, usually on the GPU) and a memory surface drawn by our own software
// rasteriser (SdlSurfaceTarget, for offscreen pictures, where SDL's software renderer is too
// slow). The renderer only ever asks for these few operations, all in output pixels.
//
// Pictures are uploaded once as Images owned by whoever asked for them (the text and picture
// caches); an Image must not outlive its target.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "platform/Math.h"

namespace qv::sdl {

// A picture uploaded to a target; only the target that made it may draw it.
class Image {
  public:
    virtual ~Image() = default;
    int width = 0;
    int height = 0;
};
using ImagePtr = std::unique_ptr<Image>;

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
    // Finishes queued drawing (a renderer's command queue).
    virtual void Flush() {}
};

}  // namespace qv::sdl
