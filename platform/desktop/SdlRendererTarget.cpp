// Drawing through an SDL_Renderer.
#include "platform/desktop/SdlRendererTarget.h"

#include "platform/desktop/SdlHandles.h"

namespace qv::sdl {
namespace {

// Turns each drawing call into calls on one SDL_Renderer. MakeImage uploads a surface and wraps
// the texture in a TextureImage; Copy casts the base Image back to that type, so it must be given
// images made here. Clip, draw colour and blend mode are state held by the SDL_Renderer: a fill
// sets colour and blending anew, while a clip lasts until the next SetClip or Clear.
class TextureImage final : public Image {
  public:
    TexturePtr texture;
};

}  // namespace

Vec2 SdlRendererTarget::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRendererTarget::Clear(SDL_Color c) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRendererTarget::SetClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
}

void SdlRendererTarget::FillRect(const SDL_Rect& rect, SDL_Color c) {
    if (rect.w <= 0 || rect.h <= 0 || c.a == 0) return;
    // An opaque fill needs no blending with what lies below.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &rect);
}

ImagePtr SdlRendererTarget::MakeImage(SDL_Surface& surface) {
    auto image = std::make_unique<TextureImage>();
    image->texture.reset(SDL_CreateTextureFromSurface(renderer_, &surface));
    // Callers get null when the texture cannot be created.
    if (!image->texture) return nullptr;
    SDL_SetTextureBlendMode(image->texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(image->texture.get(), SDL_ScaleModeLinear);
    image->width = surface.w;
    image->height = surface.h;
    return image;
}

void SdlRendererTarget::Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst,
                             float degrees, SDL_Color tint) {
    SDL_Texture* texture = static_cast<const TextureImage&>(image).texture.get();
    // Modulation stays on the texture after a copy, so both values are set each time; otherwise
    // the last user's tint would show.
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    if (degrees == 0)
        SDL_RenderCopyF(renderer_, texture, source, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, source, &dst, degrees, nullptr, SDL_FLIP_NONE);
}

void SdlRendererTarget::Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                  int indexCount) {
    SDL_RenderGeometry(renderer_, nullptr, vertices, vertexCount, indices, indexCount);
}

void SdlRendererTarget::Flush() {
    SDL_RenderFlush(renderer_);
}

}  // namespace qv::sdl
