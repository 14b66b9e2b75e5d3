// SdlRendererTarget: drawing through an SDL_Renderer (the window's, usually on the GPU). Images
// are SDL textures with linear filtering; tints are texture colour and alpha modulation.
//
// Does not own the SDL_Renderer, which must outlive it and its images.
#pragma once

#include "platform/desktop/SdlDrawTarget.h"

namespace qv::sdl {

class SdlRendererTarget final : public DrawTarget {
  public:
    explicit SdlRendererTarget(SDL_Renderer* renderer) : renderer_(renderer) {}

    Vec2 OutputSize() const override;
    void Clear(SDL_Color colour) override;
    void SetClip(const SDL_Rect* clip) override;
    void FillRect(const SDL_Rect& rect, SDL_Color colour) override;
    ImagePtr MakeImage(SDL_Surface& surface) override;
    void Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst, float degrees,
              SDL_Color tint) override;
    void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;
    void Flush() override;
    bool KeepsPixels() const override { return false; }  // each frame is drawn whole

    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SDL_Renderer* renderer_;
};

}  // namespace qv::sdl
