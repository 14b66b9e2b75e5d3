// A test fixture that draws node trees with the tree renderer on each kind of draw target (our
// software rasteriser, and an SDL renderer, here SDL's software one on a surface) and reads
// pixels back in canvas coordinates.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/Node.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlGeometry.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlRendererTarget.h"
#include "platform/desktop/SdlSurfaceTarget.h"

namespace qvtest {

// Gives a parameterised test an empty canvas and a way to look at what was drawn on it. SetUp
// builds the chain of surface, draw target and renderer for the chosen backend; a test then adds
// nodes to the scene or persistent root, calls Render, and samples points with At, judged by Near
// or IsBackground. Both backends end on the same kind of surface, so sampling does not depend on
// which one drew.
struct Rgb {
    int r, g, b, a;
};

enum class Backend { Surface, SdlRenderer };

inline const char* BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Surface ? "Surface" : "SdlRenderer";
}

class OffscreenTest : public ::testing::TestWithParam<Backend> {
  protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;
    static constexpr qv::Color kBackground{20, 30, 40, 255};

    // The background is the scene's first child and covers the whole canvas, so later boxes draw
    // over it and a repeated Render paints out the previous frame.
    OffscreenTest() : scene("scene"), persistent("persistent") {
        background = &scene.Add("background");
        background->size = {1080, 1920};
        background->visual.color = kBackground;
    }
    // Released from the user down to what it uses: renderer, target, SDL renderer, surface. Left
    // to the members' own destructors, the smart pointers would go only after SDL had freed what
    // they draw on.
    ~OffscreenTest() override {
        renderer.reset();
        target.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (surface) SDL_FreeSurface(surface);
    }

    void SetUp() override {
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        if (GetParam() == Backend::Surface) {
            target = std::make_unique<qv::sdl::SdlSurfaceTarget>(surface);
        } else {
            sdlRenderer = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(sdlRenderer, nullptr);
            target = std::make_unique<qv::sdl::SdlRendererTarget>(sdlRenderer);
        }
        renderer = std::make_unique<qv::sdl::SdlRenderer>(
            *target, fonts, std::filesystem::path(QUORVELLE_CONTENT_DIR) / "pictures");
    }

    void Render() { renderer->Render(scene, persistent); }

    // The pixel under a canvas point.
    Rgb At(qv::Vec2 canvas) const {
        // At 540 x 960 the canvas is halved and y flips: (100, 200) becomes pixel (270 + 50, 480 -
        // 100) = (320, 380).
        const qv::Vec2 p =
            qv::sdl::Letterbox::For({kWidth, kHeight}).CanvasToPixels().Apply(canvas);
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        // A point off the surface gives zeros, which IsBackground rejects: red 0 is 20 away from
        // the background's 20.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return {0, 0, 0, 0};
        // The pitch counts bytes, so the row is found in bytes before its pixels are read as
        // 32-bit values.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const unsigned v = reinterpret_cast<const Uint32*>(row)[x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
    }
    // Alpha is not compared.
    static bool Near(Rgb a, qv::Color b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    bool IsBackground(qv::Vec2 canvas) const { return Near(At(canvas), kBackground, 2); }

    qv::Node& Box(qv::Node& parent, qv::Vec2 at, qv::Vec2 size, qv::Color colour) {
        qv::Node& n = parent.Add("box");
        n.localPosition = at;
        n.size = size;
        n.visual.color = colour;
        return n;
    }

    qv::sdl::SdlFonts fonts{qv::sdl::FontDirFor(QUORVELLE_CONTENT_DIR)};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<qv::sdl::DrawTarget> target;
    std::unique_ptr<qv::sdl::SdlRenderer> renderer;
    qv::Node scene;
    qv::Node persistent;
    qv::Node* background = nullptr;
};

}  // namespace qvtest
