// SdlSurfaceTarget: a software rasteriser of our own drawing into a 32-bit ARGB surface, for
// offscreen pictures. SDL's software renderer allocates a scratch surface per blended triangle
// and blends rectangles slowly; this one blends whole-pixel rectangles and 1:1 picture copies in
// tight integer loops, samples scaled or turned pictures bilinearly (smooth edges), and fills
// triangles span by span. Pixels are kept premultiplied, which for the opaque frames the renderer
// draws is the same as straight ARGB.
//
// Does not own the surface, which must outlive it; images it makes are plain pixel copies.
#pragma once

#include <vector>

#include "platform/desktop/SdlDrawTarget.h"

namespace qv::sdl {

class PixelImage;

class SdlSurfaceTarget final : public DrawTarget {
  public:
    // `surface` must be 32-bit ARGB8888 (or XRGB8888, whose fourth byte is ignored: a window's
    // pixels).
    explicit SdlSurfaceTarget(SDL_Surface* surface);
    // Draws on another surface from now on (a window's pixels after a resize).
    void SetSurface(SDL_Surface* surface);
    static bool Accepts(const SDL_Surface& surface);

    Vec2 OutputSize() const override;
    void Clear(SDL_Color colour) override;
    void SetClip(const SDL_Rect* clip) override;
    void FillRect(const SDL_Rect& rect, SDL_Color colour) override;
    ImagePtr MakeImage(SDL_Surface& surface) override;
    void Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst, float degrees,
              SDL_Color tint) override;
    void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;

  private:
    Uint32* Row(int y) const;
    void CopyExact(const PixelImage& image, const SDL_Rect& src, int x, int y, SDL_Color tint);
    void CopySampled(const std::vector<Uint32>& pixels, int stride, const SDL_Rect& src,
                     const SDL_FRect& dst, float degrees, SDL_Color tint);
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

    SDL_Surface* surface_;
    SDL_Rect clip_;
};

}  // namespace qv::sdl
