// SdlBlend: the rasteriser's pixel arithmetic on premultiplied ARGB words, one pixel at a time and
// over runs of pixels. The run kernels do four pixels at a time with SSE2 (every x86-64 has it) and
// give exactly the results of the one-pixel forms, which they fall back to elsewhere and for the
// last few pixels of a run.
#pragma once

#include <SDL2/SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::sdl::blend {

// a * b / 255, rounded.
inline Uint32 Mul8(Uint32 a, Uint32 b) {
    const Uint32 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Both channels of a two-lane word (0x00XX00YY) times `k` / 255.
inline Uint32 MulLanes(Uint32 lanes, Uint32 k) {
    Uint32 t = lanes * k + 0x00800080;
    return ((t + ((t >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

// A premultiplied pixel scaled by k / 255 (all four channels).
inline Uint32 Scale(Uint32 p, Uint32 k) {
    return MulLanes(p & 0x00FF00FF, k) | (MulLanes((p >> 8) & 0x00FF00FF, k) << 8);
}

// `src` over `dst`, both premultiplied.
inline Uint32 Over(Uint32 dst, Uint32 src) {
    const Uint32 sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    return src + Scale(dst, 255 - sa);
}

inline Uint32 Premultiply(SDL_Color c) {
    return (static_cast<Uint32>(c.a) << 24) | (Mul8(c.r, c.a) << 16) | (Mul8(c.g, c.a) << 8) |
           Mul8(c.b, c.a);
}

// A premultiplied pixel multiplied by a straight tint.
inline Uint32 Tint(Uint32 p, SDL_Color t) {
    if (t.r == 255 && t.g == 255 && t.b == 255) return t.a == 255 ? p : Scale(p, t.a);
    const Uint32 a = Mul8(p >> 24, t.a);
    const Uint32 r = Mul8(Mul8((p >> 16) & 0xFF, t.r), t.a);
    const Uint32 g = Mul8(Mul8((p >> 8) & 0xFF, t.g), t.a);
    const Uint32 b = Mul8(Mul8(p & 0xFF, t.b), t.a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
namespace simd {

inline __m128i Load(const Uint32* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(Uint32* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// Sixteen-bit lanes `v` times `k` / 255, rounded as Mul8 does.
inline __m128i Mul8(__m128i v, __m128i k) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, k), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Four pixels times a factor per pixel (`keep`: 32-bit lanes holding 0..255).
inline __m128i Scale(__m128i pixels, __m128i keep) {
    const __m128i zero = _mm_setzero_si128();
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));  // the factor in both halves of a lane
    const __m128i lo = Mul8(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(keep, keep));
    const __m128i hi = Mul8(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(keep, keep));
    return _mm_packus_epi16(lo, hi);
}
// Four premultiplied pixels over four others. Premultiplied channels never overflow the sum.
inline __m128i Over(__m128i dst, __m128i src) {
    const __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    return _mm_add_epi8(src, Scale(dst, keep));
}
// Four premultiplied pixels multiplied by a straight tint, as blend::Tint does.
inline __m128i Tint(__m128i pixels, SDL_Color t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i channels = _mm_set_epi16(255, static_cast<short>(t.r), static_cast<short>(t.g),
                                           static_cast<short>(t.b), 255, static_cast<short>(t.r),
                                           static_cast<short>(t.g), static_cast<short>(t.b));
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(t.a));
    const __m128i lo = Mul8(Mul8(_mm_unpacklo_epi8(pixels, zero), channels), alpha);
    const __m128i hi = Mul8(Mul8(_mm_unpackhi_epi8(pixels, zero), channels), alpha);
    return _mm_packus_epi16(lo, hi);
}

}  // namespace simd
#endif

// out[i] = c (an opaque colour), sixteen bytes at a time.
inline void Fill(Uint32* out, int n, Uint32 c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 4 <= n; i += 4)
        simd::Store(out + i, colour);
#endif
    for (; i < n; ++i)
        out[i] = c;
}

// out[i] = c over out[i], for one premultiplied colour.
inline void OverColour(Uint32* out, int n, Uint32 c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(static_cast<int>(c));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(255 - (c >> 24)));
    for (; i + 4 <= n; i += 4)
        simd::Store(out + i, _mm_add_epi8(colour, simd::Scale(simd::Load(out + i), keep)));
#endif
    for (; i < n; ++i)
        out[i] = Over(out[i], c);
}

// out[i] = in[i] over out[i].
inline void OverPixels(Uint32* out, const Uint32* in, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        simd::Store(out + i, simd::Over(simd::Load(out + i), simd::Load(in + i)));
#endif
    for (; i < n; ++i)
        out[i] = Over(out[i], in[i]);
}

// out[i] = in[i], tinted, over out[i].
inline void OverTinted(Uint32* out, const Uint32* in, int n, SDL_Color tint) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        simd::Store(out + i, simd::Over(simd::Load(out + i), simd::Tint(simd::Load(in + i), tint)));
#endif
    for (; i < n; ++i)
        out[i] = Over(out[i], Tint(in[i], tint));
}

}  // namespace qv::sdl::blend
