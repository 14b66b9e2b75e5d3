// Our rasteriser's picture copy, which skips clear runs, copies opaque runs as blocks and fills
// one-coloured runs with their tint, against SDL's own blending of the same picture: for every
// kind of tint and a clip that cuts runs apart, each pixel agrees to rounding. And the blending
// kernels over runs of pixels give exactly what their one-pixel forms give.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "platform/desktop/SdlBlend.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlSurfaceTarget.h"

namespace {

// pitch counts bytes, so the row offset is added to a byte pointer before x is counted in whole
// 32-bit pixels; a row can be longer than its width times four. Nothing is bounds-checked: x and y
// must lie inside the surface.
Uint32& PixelOf(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// A picture of runs: clear, opaque in one colour, opaque in many, and translucent.
qv::sdl::SurfacePtr RunsPicture(int w, int h) {
    qv::sdl::SurfacePtr picture = qv::sdl::MakeArgbSurface(w, h);
    // The fixed seed gives the same picture on each run, so a pixel reported by a failure can be
    // found again.
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            // Runs are 1 to 9 pixels long, and the loop below also stops at the right edge, so a
            // run never carries over to the next row. Neighbours of the same kind can join into
            // longer runs.
            const int length = 1 + static_cast<int>(random() % 9);
            const int kind = static_cast<int>(random() % 4);
            const Uint32 one = 0xFF000000u | (random() & 0xFFFFFF);
            for (int i = 0; i < length && x < w; ++i, ++x) {
                // Kind 0 matches none of the cases below and stays wholly clear.
                Uint32 p = 0;
                if (kind == 1) p = one;
                if (kind == 2) p = 0xFF000000u | (random() & 0xFFFFFF);
                // Alpha is 1 + (0 to 253), so 1 to 254: a translucent pixel is never mistaken for
                // a clear or an opaque one.
                if (kind == 3) p = ((1 + random() % 254) << 24) | (random() & 0xFFFFFF);
                PixelOf(picture.get(), x, y) = p;
            }
        }
    return picture;
}

TEST(SurfaceTargetTest, PictureCopiesBlendLikeSdlForEveryTint) {
    constexpr int kW = 61;
    constexpr int kH = 23;
    const qv::sdl::SurfacePtr picture = RunsPicture(kW, kH);
    // In order: no change, fading only, colour only, and both together.
    const SDL_Color tints[] = {
        {255, 255, 255, 255}, {255, 255, 255, 40}, {40, 160, 220, 255}, {200, 90, 30, 150}};
    for (const SDL_Color tint : tints) {
        qv::sdl::SurfacePtr ours = qv::sdl::MakeArgbSurface(100, 50);
        qv::sdl::SurfacePtr sdls = qv::sdl::MakeArgbSurface(100, 50);
        // Both surfaces start from the same opaque gradient, so any difference comes from the
        // copies. The largest values, 99 * 2 = 198 and 49 * 5 = 245, stay within their bytes.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                PixelOf(ours.get(), x, y) = PixelOf(sdls.get(), x, y) =
                    0xFF000000u | static_cast<Uint32>(x * 2) << 16 |
                    static_cast<Uint32>(y * 5) << 8 | 0x40;

        qv::sdl::SdlSurfaceTarget target(ours.get());
        // From the second tint on, the picture still carries the modulation set for SDL in the
        // round before. That is surface state and leaves the pixels alone, so the image has to be
        // made from the bare pixels.
        const qv::sdl::ImagePtr image = target.MakeImage(*picture);
        ASSERT_NE(image, nullptr);
        const SDL_Rect clip{17, 9, 50, 30};  // cuts the picture's runs on every side
        target.SetClip(&clip);
        // The copy lands on x 11 to 65 and y 7 to 25, while the clip starts at 17, 9. The first 6
        // columns and 2 rows are dropped, and target pixel 17, 9 must show source pixel 9, 4.
        const SDL_Rect source{3, 2, 55, 19};
        target.Copy(*image, &source, {11, 7, 55, 19}, 0, tint);

        // SDL takes the tint as state of the source surface, not as an argument of the blit.
        SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(picture.get(), tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(picture.get(), tint.a);
        SDL_SetClipRect(sdls.get(), &clip);
        // The blit writes the clipped rectangle back into this one, so it is built anew for each
        // tint.
        SDL_Rect at{11, 7, 55, 19};
        SDL_Rect from = source;
        ASSERT_EQ(SDL_BlitSurface(picture.get(), &from, sdls.get(), &at), 0);

        // The whole surface is compared, so a write outside the clip fails too.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                const Uint32 a = PixelOf(ours.get(), x, y);
                const Uint32 b = PixelOf(sdls.get(), x, y);
                for (int shift : {0, 8, 16}) {
                    const int ca = static_cast<int>((a >> shift) & 0xFF);
                    const int cb = static_cast<int>((b >> shift) & 0xFF);
                    ASSERT_LE(std::abs(ca - cb), 3)
                        << "pixel " << x << ", " << y << " with tint " << int{tint.r} << " "
                        << int{tint.g} << " " << int{tint.b} << " " << int{tint.a};
                }
            }
    }
}

TEST(SurfaceTargetTest, RunKernelsEqualTheirOnePixelFormsExactly) {
    namespace blend = qv::sdl::blend;
    std::mt19937 random(11);
    auto premultiplied = [&] {
        // A quarter of the pixels are opaque and three sixteenths clear, so both ends of the alpha
        // range turn up often among the random values.
        const Uint32 a = random() % 4 == 0 ? 255 : random() % 4 == 0 ? 0 : random() % 256;
        const SDL_Color c{static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                          static_cast<Uint8>(random()), static_cast<Uint8>(a)};
        return blend::Premultiply(c);
    };
    constexpr int kN = 67;  // runs of four and a remainder
    for (int round = 0; round < 50; ++round) {
        Uint32 in[kN], dst[kN];
        for (int i = 0; i < kN; ++i) {
            in[i] = premultiplied();
            // The background is made opaque, as a window's surface would be; its colour bytes are
            // kept.
            dst[i] = premultiplied() | 0xFF000000u;
        }
        const SDL_Color tint{static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                             static_cast<Uint8>(random()), static_cast<Uint8>(random())};
        const Uint32 colour = premultiplied();
        // The kernels write in place, so each gets its own copy and dst keeps the background that
        // the one-pixel forms need.
        Uint32 over[kN], tinted[kN], flat[kN];
        std::copy(dst, dst + kN, over);
        std::copy(dst, dst + kN, tinted);
        std::copy(dst, dst + kN, flat);
        blend::OverPixels(over, in, kN);
        blend::OverTinted(tinted, in, kN, tint);
        blend::OverColour(flat, kN, colour);
        // No tolerance here, unlike the comparison with SDL: 67 is 16 fours and 3 over, and both
        // parts must round just as the single pixel does.
        for (int i = 0; i < kN; ++i) {
            ASSERT_EQ(over[i], blend::Over(dst[i], in[i])) << round << ": " << i;
            ASSERT_EQ(tinted[i], blend::Over(dst[i], blend::Tint(in[i], tint)))
                << round << ": " << i;
            ASSERT_EQ(flat[i], blend::Over(dst[i], colour)) << round << ": " << i;
        }
    }
}

}  // namespace
