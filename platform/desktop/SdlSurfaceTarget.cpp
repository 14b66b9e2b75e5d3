// The offscreen software rasteriser: rectangles, picture copies and triangles on ARGB pixels.
#include "platform/desktop/SdlSurfaceTarget.h"

#include "platform/desktop/SdlBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qv::sdl {
namespace {

using blend::Over;
using blend::Premultiply;
using blend::Scale;
using blend::Tint;

// No overlap gives a zero-sized rectangle, so callers need only test w and h, or let their loops
// run zero times.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return SDL_Rect{0, 0, 0, 0};
    return r;
}

}  // namespace

// Premultiplied pixels, `width` per row, and each row's runs of pixels that are not clear, so
// that a copy skips the clear ones, copies the opaque ones as a block and blends only the rest.
class PixelImage final : public Image {
  public:
    // Start and length are 16-bit to keep runs small, which is why MakeImage calls FindRuns only
    // for images at most 65535 pixels wide.
    struct Run {
        std::uint16_t x;
        std::uint16_t length;
        bool opaque;   // every pixel of the run is opaque ...
        bool uniform;  // ... and all of them are one colour (text and shapes: a tint fills it)
    };
    std::vector<Uint32> pixels;
    std::vector<Run> runs;
    // Holds height + 1 entries once FindRuns has run: rows with 2, 0 and 3 runs give 0, 2, 2, 5.
    // It stays empty if FindRuns was not called, and Copy takes that as the sign to sample
    // instead.
    std::vector<std::uint32_t> rowRuns;  // runs of row y: [rowRuns[y], rowRuns[y + 1])

    // Needs width, height and pixels to be set first. A row with alphas 0, 255, 255, 128, 0 gives
    // two runs: x 1, length 2, opaque, and x 3, length 1, translucent.
    void FindRuns() {
        runs.clear();
        rowRuns.assign(static_cast<size_t>(height) + 1, 0);
        for (int y = 0; y < height; ++y) {
            rowRuns[static_cast<size_t>(y)] = static_cast<std::uint32_t>(runs.size());
            const Uint32* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
            for (int x = 0; x < width;) {
                const Uint32 alpha = row[x] >> 24;
                if (alpha == 0) {
                    ++x;
                    continue;
                }
                // A run of opaque pixels, or of translucent ones (at most 65535 long).
                const bool opaque = alpha == 255;
                int end = x + 1;
                bool uniform = true;
                while (end < width && end - x < 65535) {
                    const Uint32 a = row[end] >> 24;
                    if (a == 0 || (a == 255) != opaque) break;
                    uniform = uniform && row[end] == row[x];
                    ++end;
                }
                // A translucent run is not marked uniform even when its pixels are equal, so
                // CopyExact may treat uniform as implying opaque.
                runs.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end - x),
                                opaque, opaque && uniform});
                x = end;
            }
        }
        rowRuns[static_cast<size_t>(height)] = static_cast<std::uint32_t>(runs.size());
    }
};

// SetClip also gives clip_ its first value. With a null surface the clip is empty, so the drawing
// methods touch no row.
SdlSurfaceTarget::SdlSurfaceTarget(SDL_Surface* surface) : surface_(surface) {
    SetClip(nullptr);
}

// The clip in force is dropped and becomes the whole new surface, because the old one was cut to
// the old surface's size. A caller that still wants a clip must set it again.
void SdlSurfaceTarget::SetSurface(SDL_Surface* surface) {
    surface_ = surface;
    SetClip(nullptr);
}

bool SdlSurfaceTarget::Accepts(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_ARGB8888 ||
           surface.format->format == SDL_PIXELFORMAT_RGB888;  // SDL's name for XRGB8888
}

Vec2 SdlSurfaceTarget::OutputSize() const {
    if (!surface_) return {};
    return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

// The pitch is in bytes and may be larger than four times the width, so the step is made on a byte
// pointer before the cast. There is no null check: callers test surface_ or loop over rows inside
// clip_.
Uint32* SdlSurfaceTarget::Row(int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
}

// Keeps clip_ inside the surface, whatever the caller passes. FillRect, the copies and Triangle
// cut their work to clip_ and then write without further bounds checks, so they depend on this.
void SdlSurfaceTarget::SetClip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
    clip_ = clip ? Intersect(*clip, all) : all;
}

// Ignores the clip and overwrites every pixel; a translucent colour is stored premultiplied rather
// than blended in.
void SdlSurfaceTarget::Clear(SDL_Color c) {
    if (!surface_) return;
    const Uint32 p = Premultiply(c);
    for (int y = 0; y < surface_->h; ++y)
        blend::Fill(Row(y), surface_->w, p);
}

// The colour is premultiplied once for the whole rectangle. Full alpha can overwrite the rows,
// while lower alpha has to read and blend what is there.
void SdlSurfaceTarget::FillRect(const SDL_Rect& rect, SDL_Color c) {
    if (c.a == 0) return;
    const SDL_Rect r = Intersect(rect, clip_);
    if (r.w <= 0 || r.h <= 0) return;
    const Uint32 src = Premultiply(c);
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint32* row = Row(y) + r.x;
        if (c.a == 255)
            blend::Fill(row, r.w, src);
        else
            blend::OverColour(row, r.w, src);
    }
}

// Takes straight-alpha ARGB8888 only and returns null for other formats, even the XRGB one that
// Accepts allows as an output. The result is an independent copy, tightly packed without the
// surface's row padding.
ImagePtr SdlSurfaceTarget::MakeImage(SDL_Surface& surface) {
    if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    auto image = std::make_unique<PixelImage>();
    image->width = surface.w;
    image->height = surface.h;
    image->pixels.resize(static_cast<size_t>(surface.w) * static_cast<size_t>(surface.h));
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        Uint32* out = &image->pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.w)];
        for (int x = 0; x < surface.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            // The alpha is masked off before scaling and put back unscaled, otherwise it would be
            // multiplied by itself. Half-transparent white 0x80FFFFFF becomes about 0x80808080.
            out[x] = a == 255 ? p : (a << 24) | Scale(p & 0x00FFFFFF, a);
        }
    }
    if (surface.w <= 65535) image->FindRuns();
    return image;
}

// The unscaled, unturned path: it walks the row's runs, cut to the visible columns, and picks the
// cheapest operation for each. It needs rowRuns to be filled, which Copy checks before calling.
void SdlSurfaceTarget::CopyExact(const PixelImage& image, const SDL_Rect& src, int x, int y,
                                 SDL_Color tint) {
    const SDL_Rect r = Intersect({x, y, src.w, src.h}, clip_);
    if (r.w <= 0 || r.h <= 0) return;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const int stride = image.width;
    // Source columns [from, to) land on output columns from r.x on.
    const int from = src.x + r.x - x;
    // For a source 10 wide with src.x 0, drawn at x = -3 against a clip starting at 0, r.x is 0
    // and r.w is 7, so columns 3 to 9 are copied.
    const int to = from + r.w;
    for (int row = r.y; row < r.y + r.h; ++row) {
        const int sy = src.y + row - y;
        const Uint32* in = &image.pixels[static_cast<size_t>(sy) * static_cast<size_t>(stride)];
        Uint32* out = Row(row) + (r.x - from);  // out[sx] is where source column sx goes
        const auto* run = image.runs.data() + image.rowRuns[static_cast<size_t>(sy)];
        const auto* last = image.runs.data() + image.rowRuns[static_cast<size_t>(sy) + 1];
        for (; run != last; ++run) {
            const int a = std::max<int>(run->x, from);
            const int b = std::min<int>(run->x + run->length, to);
            // Runs are stored left to right. One that ends before the visible part is skipped, and
            // the first that starts at or after its end finishes the row.
            if (a >= b) {
                if (run->x >= to) break;
                continue;
            }
            if (run->opaque && plain) {
                std::copy(in + a, in + b, out + a);
            } else if (run->uniform) {
                // Reached only with a real tint, since uniform runs are opaque and untinted ones
                // were block-copied above. One tinted colour serves the whole run, and it needs
                // blending only if the tint lowered its alpha.
                const Uint32 c = Tint(in[a], tint);
                if ((c >> 24) == 255)
                    blend::Fill(out + a, b - a, c);
                else
                    blend::OverColour(out + a, b - a, c);
            } else if (plain) {
                blend::OverPixels(out + a, in + a, b - a);
            } else {
                blend::OverTinted(out + a, in + a, b - a, tint);
            }
        }
    }
}

// Works backwards: for each output pixel in the clipped bounds it finds the matching source point
// and mixes the four nearest texels. The texels are premultiplied, so clear neighbours fade an
// edge without bleeding their colour into it.
void SdlSurfaceTarget::CopySampled(const std::vector<Uint32>& pixels, int stride,
                                   const SDL_Rect& src, const SDL_FRect& dst, float degrees,
                                   SDL_Color tint) {
    if (dst.w <= 0 || dst.h <= 0) return;
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float cx = dst.x + dst.w * 0.5f;
    const float cy = dst.y + dst.h * 0.5f;
    const float hw = dst.w * 0.5f;
    const float hh = dst.h * 0.5f;
    const SDL_Rect box = Intersect(CopyBounds(src, dst, degrees), clip_);
    const float su = static_cast<float>(src.w) / dst.w;  // source texels per output pixel
    const float sv = static_cast<float>(src.h) / dst.h;
    auto texel = [&](int u, int v) -> Uint32 {
        if (u < 0 || v < 0 || u >= src.w || v >= src.h) return 0;  // outside: clear, smooth edges
        return pixels[static_cast<size_t>(src.y + v) * static_cast<size_t>(stride) +
                      static_cast<size_t>(src.x + u)];
    };
    for (int y = box.y; y < box.y + box.h; ++y) {
        Uint32* out = Row(y);
        const float dy = static_cast<float>(y) + 0.5f - cy;
        for (int x = box.x; x < box.x + box.w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            // Undo the clockwise turn, then map into the source's texel centres.
            const float lx = c * dx + s * dy;
            const float ly = -s * dx + c * dy;
            // The half shifts to texel centres. A source 4 wide drawn 8 wide has su 0.5, so its
            // leftmost output pixel gets u = 0.5 * 0.5 - 0.5 = -0.25: about a quarter clear and
            // three quarters column 0.
            const float u = (lx + hw) * su - 0.5f;
            const float v = (ly + hh) * sv - 0.5f;
            // Beyond these limits all four texels would lie outside the source, so the pixel is
            // left alone.
            if (u <= -1 || v <= -1 || u >= static_cast<float>(src.w) ||
                v >= static_cast<float>(src.h))
                continue;
            // A plain cast would round -0.25 to 0; floor gives -1, which keeps the fraction
            // between 0 and 1 at the left and top edges.
            const int u0 = static_cast<int>(std::floor(u));
            const int v0 = static_cast<int>(std::floor(v));
            const Uint32 fu = static_cast<Uint32>((u - static_cast<float>(u0)) * 255.0f + 0.5f);
            const Uint32 fv = static_cast<Uint32>((v - static_cast<float>(v0)) * 255.0f + 0.5f);
            const Uint32 top = Scale(texel(u0, v0), 255 - fu) + Scale(texel(u0 + 1, v0), fu);
            const Uint32 bottom =
                Scale(texel(u0, v0 + 1), 255 - fu) + Scale(texel(u0 + 1, v0 + 1), fu);
            const Uint32 p = Scale(top, 255 - fv) + Scale(bottom, fv);
            out[x] = Over(out[x], Tint(p, tint));
        }
    }
}

// The cast to PixelImage is unchecked, so the image must come from this class's MakeImage. Nothing
// is drawn for a fully transparent tint or a source rectangle outside the image.
void SdlSurfaceTarget::Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst,
                            float degrees, SDL_Color tint) {
    if (tint.a == 0) return;
    const auto& pixelImage = static_cast<const PixelImage&>(image);
    const auto& pixels = pixelImage.pixels;
    const SDL_Rect whole{0, 0, image.width, image.height};
    const SDL_Rect src = source ? Intersect(*source, whole) : whole;
    if (src.w <= 0 || src.h <= 0) return;
    if (CopiesExactly(src, dst, degrees) && !pixelImage.rowRuns.empty())
        CopyExact(pixelImage, src, static_cast<int>(std::lround(dst.x)),
                  static_cast<int>(std::lround(dst.y)), tint);
    else
        CopySampled(pixels, image.width, src, dst, degrees, tint);
}

// Each three indices form one triangle. One or two left over are ignored, so 8 indices draw two
// triangles, and a triple with an index outside the vertex array is skipped.
void SdlSurfaceTarget::Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i];
        const int b = indices[i + 1];
        const int c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        Triangle(vertices[a], vertices[b], vertices[c]);
    }
}

// Fills the pixels whose centres lie inside. Top and left limits are inclusive, bottom and right
// ones exclusive, so two triangles sharing an edge neither leave a gap nor blend a pixel twice
// there. Texture coordinates are not used.
void SdlSurfaceTarget::Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float ax = a.position.x, ay = a.position.y;
    const float bx = b.position.x, by = b.position.y;
    const float cx = c.position.x, cy = c.position.y;
    // Twice the signed area. Either winding order works, because the sign cancels when the weights
    // below are multiplied by inv; a near-zero area is dropped before the division.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::fabs(area) < 1e-6f) return;
    const float inv = 1.0f / area;
    // Pixel rows whose centres lie inside the triangle's height.
    const int y0 = std::max(clip_.y, static_cast<int>(std::ceil(std::min({ay, by, cy}) - 0.5f)));
    // The end row is exclusive. A triangle from y 2.5 to 4.5 gives y0 = 2 and y1 = 4: the centre
    // of row 2 is on the top edge and counts, that of row 4 is on the bottom and does not.
    const int y1 =
        std::min(clip_.y + clip_.h, static_cast<int>(std::ceil(std::max({ay, by, cy}) - 0.5f)));
    const bool uniform = a.color.r == b.color.r && a.color.r == c.color.r &&
                         a.color.g == b.color.g && a.color.g == c.color.g &&
                         a.color.b == b.color.b && a.color.b == c.color.b &&
                         a.color.a == b.color.a && a.color.a == c.color.a;
    const Uint32 flat = Premultiply(a.color);
    const SDL_FPoint pts[3] = {a.position, b.position, c.position};
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // The span where this row crosses the triangle's edges.
        float xl = 1e30f, xr = -1e30f;
        for (int e = 0; e < 3; ++e) {
            const SDL_FPoint p = pts[e];
            const SDL_FPoint q = pts[(e + 1) % 3];
            // Each edge includes its upper end and excludes its lower one, so a vertex exactly on
            // the row's centre is not missed. Horizontal edges never pass, which keeps the
            // division below from being by zero.
            if ((p.y <= py && q.y > py) || (q.y <= py && p.y > py)) {
                const float x = p.x + (py - p.y) * (q.x - p.x) / (q.y - p.y);
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
        }
        if (xl > xr) continue;
        const int x0 = std::max(clip_.x, static_cast<int>(std::ceil(xl - 0.5f)));
        const int x1 = std::min(clip_.x + clip_.w, static_cast<int>(std::ceil(xr - 0.5f)));
        if (x0 >= x1) continue;
        Uint32* out = Row(y);
        if (uniform) {
            blend::OverColour(out + x0, x1 - x0, flat);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each weight is 1 at its own vertex and 0 on the opposite edge. The third is the
            // remainder, so the three add up to 1.
            const float wa = ((bx - px) * (cy - py) - (by - py) * (cx - px)) * inv;
            const float wb = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) * inv;
            const float wc = 1.0f - wa - wb;
            auto mix = [&](Uint8 va, Uint8 vb, Uint8 vc) {
                const float v = wa * static_cast<float>(va) + wb * static_cast<float>(vb) +
                                wc * static_cast<float>(vc);
                // Rounding can push a weight slightly below 0 or above 1 near an edge, so the
                // value is clamped before it is converted to a byte.
                return static_cast<Uint8>(std::min(std::max(v, 0.0f) + 0.5f, 255.0f));
            };
            const SDL_Color colour{
                mix(a.color.r, b.color.r, c.color.r), mix(a.color.g, b.color.g, c.color.g),
                mix(a.color.b, b.color.b, c.color.b), mix(a.color.a, b.color.a, c.color.a)};
            // Colours are interpolated with straight alpha and premultiplied per pixel afterwards.
            out[x] = Over(out[x], Premultiply(colour));
        }
    }
}

}  // namespace qv::sdl
