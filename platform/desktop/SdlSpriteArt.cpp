// The built-in pictures: icons, shapes, letter tiles and topic cards, painted from signed
// distance functions (smooth edges at any size) and the game's font.
#include "platform/desktop/SdlSpriteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace qv::sdl {
namespace {

// Paints pictures on the CPU from a name and a pixel size. Parse decides whether a name is known
// and splits it up, PaintPicture picks the painter for its kind, and Painter builds the image in
// layers from distance functions. ToSurface then converts the result to an SDL surface, and text
// is blitted onto that surface afterwards. Icons and shapes come out white so that they can be
// tinted later; letter tiles and topic cards carry their own colours.
constexpr float kPi = std::numbers::pi_v<float>;

// ---------------------------------------------------------------------- distance functions
// All in picture units: the shorter side of the picture spans -1..1, y up, origin at the centre.

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Like the other shape functions, returns the distance from p to the edge: negative inside, zero
// on the edge, positive outside. So the minimum of two shapes is their union, the maximum their
// overlap, and subtracting a constant grows a shape by that much and rounds its corners.
float Circle(Vec2 p, Vec2 c, float r) {
    return Distance(p, c) - r;
}

// Exact on the edge but an estimate elsewhere: the normalised radius minus 1, scaled by the
// smaller radius. With radii 2 and 1 the point (4, 0) gives (2 - 1) * 1 = 1, though the edge is 2
// away. A soft edge is therefore wider along the longer axis.
float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
    const Vec2 d = p - c;
    const float k =
        std::sqrt((d.x * d.x) / (radii.x * radii.x) + (d.y * d.y) / (radii.y * radii.y));
    return (k - 1.0f) * std::min(radii.x, radii.y);
}

// The half size includes the rounding, so a larger radius does not make the box larger. With half
// 0.5 and radius 0.1, a point 0.6 from the centre along an axis gives q = 0.6 - 0.5 + 0.1 = 0.2,
// and 0.2 - 0.1 = 0.1 outside.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const float qx = std::fabs(p.x - c.x) - half.x + radius;
    const float qy = std::fabs(p.y - c.y) - half.y + radius;
    const float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A stroke with round ends. The point is projected onto the line and held between a and b; the
// floor under the divisor covers a equal to b, which gives a circle. Here r is half the stroke's
// width, while Ring and Arc take the full width.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return (pa - ba * h).Length() - r;
}

float Ring(Vec2 p, Vec2 c, float r, float width) {
    return std::fabs(Distance(p, c) - r) - width * 0.5f;
}

// A ring between two angles (radians, counter-clockwise from +x), with round ends.
float Arc(Vec2 p, Vec2 c, float r, float width, float from, float to) {
    const Vec2 d = p - c;
    float a = std::atan2(d.y, d.x);
    // atan2 returns -pi to pi, so the angle is lifted by full turns until it is not below `from`.
    // In an arc from 0.62 pi to 2.2 pi, a point at 0.1 pi becomes 2.1 pi and counts as inside.
    // Angles are not lowered, so `from` should be no less than -pi.
    while (a < from)
        a += 2 * kPi;
    if (a <= to) return Ring(p, c, r, width);
    // Beyond the ends, the distance to the nearer end point gives the round cap.
    const Vec2 e0{c.x + std::cos(from) * r, c.y + std::sin(from) * r};
    const Vec2 e1{c.x + std::cos(to) * r, c.y + std::sin(to) * r};
    return std::min(Distance(p, e0), Distance(p, e1)) - width * 0.5f;
}

// Any simple polygon (either winding).
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // The list must not be empty: v[0] is read at once, and n - 1 is the first neighbour.
    const size_t n = v.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        // The nearest point of the edge from v[i] to v[j], as in Segment. Squared distances are
        // compared, so a single square root at the end is enough.
        const Vec2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Flips the sign each time the edge crosses the horizontal ray from p. An odd number of
        // crossings leaves it negative, which means inside; the two cases cover edges that run up
        // and down.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Alternates outer and inner corners in equal steps, so 5 points give 10 vertices, 36 degrees
// apart. A turn of pi / 2 puts the first tip at the top. Equal radii give a regular polygon with
// twice as many sides as points.
std::vector<Vec2> StarPoints(Vec2 c, int points, float outer, float inner, float turn) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points);
        v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return v;
}

Vec2 Rotate(Vec2 p, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// -------------------------------------------------------------------------------- painter

struct Rgba {
    float r, g, b, a;  // 0..1, straight alpha
};

// Mixes the channels one by one: t = 0 gives a and t = 1 gives b. Callers clamp t themselves.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

constexpr Rgba Hex(unsigned rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Rgba(Vec2)>;

// Coverage painting in premultiplied floating point; converted to a surface at the end.
class Painter {
  public:
    // All zeros means fully transparent. Both sizes must be at least 1, because the scale divides
    // by the shorter one. At 200 x 100 a pixel is 2 / 100 = 0.02 units and the extent is (2, 1).
    Painter(int w, int h)
        : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.0f) {
        unitsPerPixel_ = 2.0f / static_cast<float>(std::min(w, h));
    }

    // Picture units of the right and top edges (1 on the shorter side).
    Vec2 extent() const {
        return {static_cast<float>(w_) * unitsPerPixel_ * 0.5f,
                static_cast<float>(h_) * unitsPerPixel_ * 0.5f};
    }
    float pixel() const { return unitsPerPixel_; }

    // Paints where `sdf` < 0; `softness` widens the edge (in pixels) for shadows and glows.
    void Fill(const Sdf& sdf, const Paint& paint, float softness = 1.0f) {
        // Puts the new colour over what is there, so the order of Fill calls is the order of
        // layers. Each call visits every pixel of the picture, and `paint` is asked only where
        // there is coverage. White at half coverage on an empty pixel gives alpha 0.5; the same
        // again gives 0.5 + 0.5 * 0.5 = 0.75.
        ForEach([&](Vec2 p, float* dst) {
            const float cov = Coverage(sdf(p), softness);
            if (cov <= 0) return;
            const Rgba c = paint(p);
            const float a = c.a * cov;
            dst[0] = c.r * a + dst[0] * (1 - a);
            dst[1] = c.g * a + dst[1] * (1 - a);
            dst[2] = c.b * a + dst[2] * (1 - a);
            dst[3] = a + dst[3] * (1 - a);
        });
    }
    void Fill(const Sdf& sdf, Rgba colour, float softness = 1.0f) {
        Fill(
            sdf, [colour](Vec2) { return colour; }, softness);
    }
    // Clears where `sdf` < 0 (cut-outs).
    void Erase(const Sdf& sdf) {
        ForEach([&](Vec2 p, float* dst) {
            // Scales all four channels alike, which in premultiplied form lowers the alpha and
            // keeps the colour. A later Fill can paint into the hole again.
            const float keep = 1.0f - Coverage(sdf(p), 1.0f);
            for (int k = 0; k < 4; ++k)
                dst[k] *= keep;
        });
    }

    SurfacePtr ToSurface() const {
        SurfacePtr s = MakeArgbSurface(w_, h_);
        // An empty pointer goes back to the caller if no surface could be made, and the painters
        // pass it on.
        if (!s) return s;
        SDL_LockSurface(s.get());
        for (int y = 0; y < h_; ++y) {
            // Rows are found through the pitch, since SDL may pad them beyond four bytes per
            // pixel.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w_; ++x) {
                const float* c = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) +
                                       static_cast<size_t>(x)) *
                                      4];
                const float a = std::clamp(c[3], 0.0f, 1.0f);
                // Divides the alpha out again, because SDL's blend mode expects straight colour. A
                // fully transparent pixel becomes 0 instead of dividing by zero; adding 0.5 rounds
                // to the nearest value.
                auto channel = [a](float v) {
                    return static_cast<Uint32>(
                        std::clamp(a > 0 ? v / a : 0.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
                };
                const Uint32 alpha = static_cast<Uint32>(a * 255.0f + 0.5f);
                row[x] =
                    (alpha << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
            }
        }
        SDL_UnlockSurface(s.get());
        return s;
    }

  private:
    // Turns a distance into 0..1 across the edge: 0.5 on it, 1 at half the softness inside, 0 at
    // half the softness outside. Softness 6 fades from 3 pixels inside to 3 outside. Values below
    // 1 count as 1, so an edge is at least one pixel wide.
    float Coverage(float sdfUnits, float softness) const {
        const float d = sdfUnits / unitsPerPixel_;
        return std::clamp(0.5f - d / std::max(softness, 1.0f), 0.0f, 1.0f);
    }
    template <class Fn>
    void ForEach(Fn&& fn) {
        const Vec2 e = extent();
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                // Samples the pixel's centre and turns y up, while rows run downwards. At 200 x
                // 100 the first pixel is at (0.01 - 2, 1 - 0.01) = (-1.99, 0.99).
                const Vec2 p{(static_cast<float>(x) + 0.5f) * unitsPerPixel_ - e.x,
                             e.y - (static_cast<float>(y) + 0.5f) * unitsPerPixel_};
                fn(p, &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) +
                            static_cast<size_t>(x)) *
                           4]);
            }
        }
    }

    int w_;
    int h_;
    float unitsPerPixel_;
    std::vector<float> px_;
};

constexpr Rgba kWhite{1, 1, 1, 1};

// ---------------------------------------------------------------------------------- icons

void PaintUser(Painter& p, Vec2 at, float k) {
    p.Fill([=](Vec2 q) { return Circle(q, at + Vec2{0, 0.36f * k}, 0.34f * k); }, kWhite);
    p.Fill(
        [=](Vec2 q) {
            const float shoulders = Ellipse(q, at + Vec2{0, -0.72f * k}, {0.72f * k, 0.62f * k});
            // The maximum keeps what lies in both shapes: the ellipse, and the half plane above
            // at.y - 0.9 * k. This gives the shoulders a flat base.
            return std::max(shoulders, (at.y - 0.9f * k) - q.y);
        },
        kWhite);
}

// Draws in white, and returns false without painting when the name has no branch. A new icon needs
// a branch here and an entry in KnownIcon, since Parse turns away names that are not in that list.
bool PaintIcon(std::string_view icon, Painter& p) {
    using V = Vec2;
    if (icon == "coin") {
        p.Fill([](V q) { return Circle(q, {0, 0}, 0.92f); }, kWhite);
        p.Erase([](V q) { return Ring(q, {0, 0}, 0.7f, 0.09f); });
        const std::vector<V> star = StarPoints({0, 0}, 5, 0.44f, 0.19f, kPi / 2);
        p.Erase([star](V q) { return Polygon(q, star); });
    } else if (icon == "lock") {
        p.Fill([](V q) { return Arc(q, {0, 0.18f}, 0.38f, 0.17f, 0.0f, kPi); }, kWhite);
        // The shackle's sides have radius 0.085, half of the arc's width 0.17, so the strokes meet
        // without a step.
        p.Fill([](V q) { return Segment(q, {-0.38f, 0.18f}, {-0.38f, -0.1f}, 0.085f); }, kWhite);
        p.Fill([](V q) { return Segment(q, {0.38f, 0.18f}, {0.38f, -0.1f}, 0.085f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.42f}, {0.66f, 0.5f}, 0.14f); }, kWhite);
        p.Erase([](V q) {
            return std::min(Circle(q, {0, -0.33f}, 0.13f),
                            Segment(q, {0, -0.33f}, {0, -0.62f}, 0.06f));
        });
    } else if (icon == "hint") {
        p.Fill([](V q) { return Circle(q, {0, 0.22f}, 0.56f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.36f}, {0.27f, 0.2f}, 0.04f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.66f}, {0.24f, 0.06f}, 0.05f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.82f}, {0.15f, 0.05f}, 0.05f); }, kWhite);
        // The slit at y -0.56 must come after the parts it divides, since Erase affects what has
        // already been painted.
        p.Erase([](V q) { return Box(q, {0, -0.56f}, {0.4f, 0.025f}, 0); });
        p.Erase([](V q) { return Arc(q, {0, 0.22f}, 0.34f, 0.07f, kPi * 0.55f, kPi * 0.95f); });
    } else if (icon == "video") {
        p.Fill([](V q) { return Box(q, {0, 0}, {0.92f, 0.68f}, 0.16f); }, kWhite);
        p.Erase([](V q) { return Box(q, {0, 0}, {0.76f, 0.52f}, 0.08f); });
        const std::vector<V> tri = {{-0.24f, 0.34f}, {-0.24f, -0.34f}, {0.36f, 0}};
        // Painted after the erase that hollows out the frame, so it stands in the opening.
        // Subtracting 0.03 rounds the triangle's corners.
        p.Fill([tri](V q) { return Polygon(q, tri) - 0.03f; }, kWhite);
    } else if (icon == "pause") {
        p.Fill([](V q) { return Box(q, {-0.32f, 0}, {0.17f, 0.72f}, 0.08f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0.32f, 0}, {0.17f, 0.72f}, 0.08f); }, kWhite);
    } else if (icon == "play") {
        const std::vector<V> tri = {{-0.5f, 0.72f}, {-0.5f, -0.72f}, {0.74f, 0}};
        p.Fill([tri](V q) { return Polygon(q, tri) - 0.06f; }, kWhite);
    } else if (icon == "home") {
        const std::vector<V> roof = {{-0.92f, 0.05f}, {0.92f, 0.05f}, {0, 0.86f}};
        p.Fill([roof](V q) { return Polygon(q, roof) - 0.04f; }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.42f}, {0.62f, 0.5f}, 0.06f); }, kWhite);
        p.Erase([](V q) { return Box(q, {0, -0.6f}, {0.17f, 0.33f}, 0.05f); });
    } else if (icon == "back" || icon == "next") {
        // One arrow, pointing left, serves both names; for "next" the sample point is mirrored in
        // x.
        const float s = icon == "back" ? 1.0f : -1.0f;
        p.Fill(
            [s](V q) {
                q.x *= s;
                return std::min({Segment(q, {-0.62f, 0}, {0.72f, 0}, 0.13f),
                                 Segment(q, {-0.66f, 0}, {-0.1f, 0.56f}, 0.13f),
                                 Segment(q, {-0.66f, 0}, {-0.1f, -0.56f}, 0.13f)});
            },
            kWhite);
    } else if (icon == "close") {
        p.Fill(
            [](V q) {
                // Taking the minimum paints both strokes as one shape in a single Fill, so their
                // soft edges are not blended twice where they cross.
                return std::min(Segment(q, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f),
                                Segment(q, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f));
            },
            kWhite);
    } else if (icon == "shuffle") {
        p.Fill(
            [](V q) {
                return std::min(Segment(q, {-0.82f, -0.5f}, {0.42f, 0.5f}, 0.1f),
                                Segment(q, {-0.82f, 0.5f}, {0.42f, -0.5f}, 0.1f));
            },
            kWhite);
        const std::vector<V> up = {{0.38f, 0.76f}, {0.38f, 0.24f}, {0.9f, 0.5f}};
        const std::vector<V> down = {{0.38f, -0.24f}, {0.38f, -0.76f}, {0.9f, -0.5f}};
        p.Fill([up](V q) { return Polygon(q, up) - 0.02f; }, kWhite);
        p.Fill([down](V q) { return Polygon(q, down) - 0.02f; }, kWhite);
    } else if (icon == "settings") {
        p.Fill([](V q) { return Circle(q, {0, 0}, 0.62f); }, kWhite);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            p.Fill(
                [a](V q) {
                    // Turning the sample point back by the tooth's angle lets one box on the +x
                    // side stand for all eight teeth, 45 degrees apart.
                    return Box(Rotate(q, -a), {0.7f, 0}, {0.2f, 0.15f}, 0.05f);
                },
                kWhite);
        }
        p.Erase([](V q) { return Circle(q, {0, 0}, 0.26f); });
    } else if (icon == "info") {
        p.Fill([](V q) { return Circle(q, {0, 0}, 0.92f); }, kWhite);
        p.Erase([](V q) {
            return std::min(Circle(q, {0, 0.45f}, 0.12f),
                            Segment(q, {0, -0.5f}, {0, 0.08f}, 0.11f));
        });
    } else if (icon == "star") {
        const std::vector<V> star = StarPoints({0, -0.05f}, 5, 0.95f, 0.42f, kPi / 2);
        p.Fill([star](V q) { return Polygon(q, star) - 0.03f; }, kWhite);
    } else if (icon == "sparkle") {
        const std::vector<V> glint = StarPoints({0, 0}, 4, 0.98f, 0.2f, kPi / 2);
        p.Fill([glint](V q) { return Polygon(q, glint); }, kWhite);
        // The edge fades over 6 pixels, not picture units, so it looks relatively softer on a
        // small picture than on a large one.
        p.Fill([](V q) { return Circle(q, {0, 0}, 0.5f); }, Rgba{1, 1, 1, 0.35f}, 6.0f);
    } else if (icon == "sound") {
        const std::vector<V> speaker = {{-0.85f, 0.28f}, {-0.45f, 0.28f},  {0.02f, 0.7f},
                                        {0.02f, -0.7f},  {-0.45f, -0.28f}, {-0.85f, -0.28f}};
        p.Fill([speaker](V q) { return Polygon(q, speaker) - 0.03f; }, kWhite);
        p.Fill([](V q) { return Arc(q, {0.02f, 0}, 0.42f, 0.11f, -kPi / 4, kPi / 4); }, kWhite);
        p.Fill([](V q) { return Arc(q, {0.02f, 0}, 0.74f, 0.11f, -kPi / 4, kPi / 4); }, kWhite);
    } else if (icon == "music") {
        p.Fill([](V q) { return Ellipse(q, {-0.42f, -0.58f}, {0.28f, 0.22f}); }, kWhite);
        p.Fill([](V q) { return Ellipse(q, {0.46f, -0.42f}, {0.28f, 0.22f}); }, kWhite);
        p.Fill([](V q) { return Segment(q, {-0.19f, -0.55f}, {-0.19f, 0.58f}, 0.07f); }, kWhite);
        p.Fill([](V q) { return Segment(q, {0.69f, -0.4f}, {0.69f, 0.74f}, 0.07f); }, kWhite);
        const std::vector<V> beam = {
            {-0.26f, 0.66f}, {0.76f, 0.82f}, {0.76f, 0.56f}, {-0.26f, 0.4f}};
        p.Fill([beam](V q) { return Polygon(q, beam); }, kWhite);
    } else if (icon == "restart") {
        p.Fill([](V q) { return Arc(q, {0, 0}, 0.62f, 0.17f, kPi * 0.62f, kPi * 2.2f); }, kWhite);
        const float a = kPi * 0.62f;
        // The arrow head sits where the arc begins, at about (-0.23, 0.58). The angle and the
        // radius 0.62 must match the arc's, or the head comes loose from it.
        const V tip{std::cos(a) * 0.62f, std::sin(a) * 0.62f};
        const std::vector<V> head = {tip + V{-0.34f, 0.12f}, tip + V{0.2f, 0.3f},
                                     tip + V{0.06f, -0.3f}};
        p.Fill([head](V q) { return Polygon(q, head); }, kWhite);
    } else if (icon == "memory") {
        p.Fill(
            [](V q) {
                // Five overlapping shapes are joined into one outline first; the grooves are then
                // erased from the whole.
                return std::min(
                    {Circle(q, {-0.36f, 0.22f}, 0.44f), Circle(q, {0.36f, 0.22f}, 0.44f),
                     Circle(q, {-0.32f, -0.24f}, 0.42f), Circle(q, {0.32f, -0.24f}, 0.42f),
                     Box(q, {0, -0.55f}, {0.16f, 0.3f}, 0.08f)});
            },
            kWhite);
        p.Erase([](V q) { return Segment(q, {0, 0.62f}, {0, -0.55f}, 0.04f); });
        p.Erase([](V q) { return Arc(q, {-0.36f, 0.22f}, 0.22f, 0.06f, kPi * 0.6f, kPi * 1.3f); });
        p.Erase([](V q) { return Arc(q, {0.36f, 0.22f}, 0.22f, 0.06f, -kPi * 0.3f, kPi * 0.4f); });
        p.Erase([](V q) { return Segment(q, {-0.62f, -0.22f}, {-0.25f, -0.3f}, 0.04f); });
        p.Erase([](V q) { return Segment(q, {0.25f, -0.3f}, {0.62f, -0.22f}, 0.04f); });
    } else if (icon == "user") {
        PaintUser(p, {0, 0}, 1.0f);
    } else if (icon == "friends") {
        PaintUser(p, {0.34f, 0.12f}, 0.72f);
        p.Erase([](V q) { return Circle(q, {-0.3f, 0.12f}, 0.34f); });
        // Clears a gap around the front figure before it is drawn, because white on white would
        // merge. The cleared ellipse is 0.62 wide to each side, against 0.72 * 0.78 = 0.56 for the
        // front shoulders.
        p.Erase([](V q) { return Ellipse(q, {-0.3f, -0.62f}, {0.62f, 0.56f}); });
        PaintUser(p, {-0.3f, -0.04f}, 0.78f);
    } else if (icon == "trophy") {
        const std::vector<V> cup = {
            {-0.56f, 0.84f}, {0.56f, 0.84f}, {0.36f, -0.02f}, {-0.36f, -0.02f}};
        p.Fill([cup](V q) { return Polygon(q, cup) - 0.04f; }, kWhite);
        p.Fill(
            [](V q) {
                return Arc(q, {-0.56f, 0.46f}, 0.24f, 0.1f, kPi * 0.5f, kPi * 1.6f);
            },
            kWhite);
        p.Fill(
            [](V q) {
                // Mirrors the left handle: an angle a there becomes pi - a here, so 0.5 pi to 1.6
                // pi turns into -0.6 pi to 0.5 pi.
                return Arc(q, {0.56f, 0.46f}, 0.24f, 0.1f, -kPi * 0.6f, kPi * 0.5f);
            },
            kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.28f}, {0.09f, 0.28f}, 0.02f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, -0.72f}, {0.46f, 0.13f}, 0.05f); }, kWhite);
    } else if (icon == "gift") {
        p.Fill([](V q) { return Box(q, {0, -0.32f}, {0.72f, 0.54f}, 0.06f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0, 0.32f}, {0.86f, 0.16f}, 0.05f); }, kWhite);
        // The ribbon is cut out before the two loops are painted; the cut reaches up to y 0.8 and
        // would otherwise go through them.
        p.Erase([](V q) { return Box(q, {0, -0.1f}, {0.05f, 0.9f}, 0); });
        p.Erase([](V q) { return Box(q, {0, 0.14f}, {0.9f, 0.03f}, 0); });
        p.Fill([](V q) { return Ring(q, {-0.24f, 0.66f}, 0.18f, 0.1f); }, kWhite);
        p.Fill([](V q) { return Ring(q, {0.24f, 0.66f}, 0.18f, 0.1f); }, kWhite);
    } else if (icon == "hand") {
        p.Fill([](V q) { return Segment(q, {-0.12f, 0.05f}, {-0.12f, 0.86f}, 0.15f); }, kWhite);
        p.Fill([](V q) { return Box(q, {0.06f, -0.4f}, {0.5f, 0.44f}, 0.26f); }, kWhite);
        p.Fill([](V q) { return Segment(q, {0.18f, -0.05f}, {0.18f, 0.14f}, 0.13f); }, kWhite);
        p.Fill([](V q) { return Segment(q, {0.44f, -0.1f}, {0.44f, 0.06f}, 0.12f); }, kWhite);
        // The thumb: a slanted stroke beside the palm, where the other fingers are upright.
        p.Fill([](V q) { return Segment(q, {-0.42f, -0.3f}, {-0.62f, -0.02f}, 0.12f); }, kWhite);
    } else if (icon == "share") {
        // Three dots joined by two links, the usual sign for passing something on.
        p.Fill(
            [](V q) {
                return std::min(Segment(q, {-0.5f, 0}, {0.5f, 0.52f}, 0.1f),
                                Segment(q, {-0.5f, 0}, {0.5f, -0.52f}, 0.1f));
            },
            kWhite);
        p.Fill([](V q) { return Circle(q, {-0.5f, 0}, 0.27f); }, kWhite);
        p.Fill([](V q) { return Circle(q, {0.5f, 0.52f}, 0.27f); }, kWhite);
        p.Fill([](V q) { return Circle(q, {0.5f, -0.52f}, 0.27f); }, kWhite);
    } else if (icon == "heart") {
        // Two lobes and the point below them.
        const std::vector<V> point = {{-0.84f, 0.2f}, {0.84f, 0.2f}, {0, -0.84f}};
        p.Fill(
            [point](V q) {
                return std::min({Circle(q, {-0.42f, 0.3f}, 0.44f), Circle(q, {0.42f, 0.3f}, 0.44f),
                                 Polygon(q, point)});
            },
            kWhite);
    } else if (icon == "check") {
        p.Fill(
            [](V q) {
                return std::min(Segment(q, {-0.62f, 0.02f}, {-0.18f, -0.44f}, 0.15f),
                                Segment(q, {-0.18f, -0.44f}, {0.68f, 0.56f}, 0.15f));
            },
            kWhite);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------- letter tiles

struct TileLook {
    Rgba top, bottom, border, shadow, letter;
};

// theme1: warm, light; theme2: dark with a bright rim and bright letters.
const TileLook* LookFor(std::string_view theme) {
    // Static, so the pointer handed out stays valid for the rest of the program. An unknown theme
    // gives null, which makes Parse refuse the name.
    static const TileLook warm{Hex(0xFFF6DE), Hex(0xF6CB86), Hex(0xC9883E), Hex(0x7A4514, 0.45f),
                               Hex(0x4A2A12)};
    static const TileLook dark{Hex(0x2E3A6E), Hex(0x12152B), Hex(0x38D7FF), Hex(0x000000, 0.6f),
                               Hex(0xB9F3FF)};
    if (theme == "theme1") return &warm;
    if (theme == "theme2") return &dark;
    return nullptr;
}

// Blits one glyph of `font`, coloured, centred on its own ink box at (cx, cy) pixels.
void DrawCentredText(SDL_Surface* target, TTF_Font* font, const std::string& text, SDL_Color colour,
                     float cx, float cy) {
    // Without a font or text, or if rendering fails, the target keeps what it has: a tile is then
    // shown without its letter.
    if (!font || text.empty()) return;
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
    if (!glyphs) return;
    int inkTop = 0;
    int inkBottom = TTF_FontHeight(font);
    // One character is centred on its ink rather than its line box, so letters sit in the middle.
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // The test is for one byte, so it applies to plain ASCII letters. A symbol of several UTF-8
    // bytes is centred on the line box.
    if (text.size() == 1 && TTF_GlyphMetrics32(font, static_cast<unsigned char>(text[0]), &minx,
                                               &maxx, &miny, &maxy, &advance) == 0) {
        // Glyph metrics count upwards from the baseline, while rows count down from the top. With
        // ascent 40, maxy 30 and miny 0 the ink covers rows 10 to 40, so row 25 is placed at cy.
        inkTop = TTF_FontAscent(font) - maxy;
        inkBottom = TTF_FontAscent(font) - miny;
    }
    SDL_Rect at{static_cast<int>(std::lround(cx - static_cast<float>(glyphs->w) * 0.5f)),
                static_cast<int>(std::lround(cy - static_cast<float>(inkTop + inkBottom) * 0.5f)),
                glyphs->w, glyphs->h};
    // Blending keeps the tile visible around and through the glyph.
    SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(glyphs.get(), nullptr, target, &at);
}

SDL_Color ToSdl(Rgba c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Layers run from back to front: shadow, body, border, highlight, then the letter. The letter
// comes last because SDL_ttf draws into surfaces, so the painter's work must be converted first.
SurfacePtr PaintLetterTile(const TileLook& look, char letter, int w, int h, const SdlFonts& fonts) {
    Painter p(w, h);
    const Vec2 e = p.extent();
    const float soft = static_cast<float>(std::min(w, h)) * 0.05f;
    // The margin of 12 % on each side leaves room for the shadow to fade out inside the picture.
    const Vec2 half{e.x * 0.88f, e.y * 0.88f};
    p.Fill([half](Vec2 q) { return Box(q, {0, -0.06f}, half, 0.3f); }, look.shadow, soft);
    const Rgba top = look.top;
    const Rgba bottom = look.bottom;
    p.Fill(
        [half](Vec2 q) {
            return Box(q, {0, 0.02f}, half, 0.28f);
        },
        [top, bottom, e](Vec2 q) {
            // Maps y from the bottom edge to the top edge onto 0..1, so the middle of the tile is
            // an even mix.
            return Mix(bottom, top, std::clamp((q.y / e.y + 1) * 0.5f, 0.0f, 1.0f));
        });
    const Rgba border = look.border;
    p.Fill(
        [half](Vec2 q) {
            // Negative where the box distance is between -0.1 and 0: a band 0.1 wide just inside
            // the body's edge. It must use the same box as the body to follow its outline.
            return std::fabs(Box(q, {0, 0.02f}, half, 0.28f) + 0.05f) - 0.05f;
        },
        border);
    // A soft highlight along the top edge, above the letter (which fills the middle 60 %).
    p.Fill(
        [half](Vec2 q) {
            return Box(q, {0, 0.7f}, {half.x * 0.72f, 0.09f}, 0.09f);
        },
        Rgba{1, 1, 1, 0.2f}, 1.5f);
    SurfacePtr surface = p.ToSurface();
    if (!surface) return surface;
    const int size =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(std::min(w, h)) * 0.6f)));
    // Set 1 % of the height above the middle, since the body itself is shifted up by 0.02 units.
    DrawCentredText(surface.get(), fonts.Get(true, size), std::string(1, letter),
                    ToSdl(look.letter), static_cast<float>(w) * 0.5f,
                    static_cast<float>(h) * 0.5f - static_cast<float>(h) * 0.01f);
    return surface;
}

// --------------------------------------------------------------------------- topic cards

struct TopicLook {
    unsigned top, bottom;
    const char* emblem;  // text, or null for a drawn emblem
    int stars;           // difficulty marks
};

// The drawn emblems: a globe (Geography) and a ball (Sports), centred at `c`, radius `r`.
void PaintEmblem(Painter& p, int position, Vec2 c, float r) {
    // Only position 2 gets the globe; anything else falls through to the ball. A further entry of
    // kTopics with a null emblem would need a branch of its own.
    if (position == 2) {
        p.Fill([=](Vec2 q) { return Ring(q, c, r, r * 0.14f); }, kWhite);
        p.Fill(
            [=](Vec2 q) {
                // The absolute value turns the filled ellipse into its outline, here r * 0.12 wide
                // in all.
                return std::fabs(Ellipse(q, c, {r * 0.45f, r})) - r * 0.06f;
            },
            kWhite);
        p.Fill(
            [=](Vec2 q) {
                return Segment(q, c + Vec2{-r, 0}, c + Vec2{r, 0}, r * 0.06f);
            },
            kWhite);
        p.Fill(
            [=](Vec2 q) {
                return Segment(q, c + Vec2{0, -r}, c + Vec2{0, r}, r * 0.06f);
            },
            kWhite);
        for (float y : {0.5f, -0.5f}) {
            // Half the length of a chord at height y, so the line ends on the globe's outline: for
            // y = 0.5 it is sqrt(0.75) = 0.866 of the radius.
            const float half = std::sqrt(1 - y * y) * r;
            p.Fill(
                [=](Vec2 q) {
                    return Segment(q, c + Vec2{-half, y * r}, c + Vec2{half, y * r}, r * 0.05f);
                },
                kWhite);
        }
    } else {
        p.Fill([=](Vec2 q) { return Circle(q, c, r); }, kWhite);
        const Rgba ink = Hex(0x3A2A1A);
        // Equal radii make this a regular ten-sided patch, not a star.
        const std::vector<Vec2> middle = StarPoints(c, 5, r * 0.34f, r * 0.34f, kPi / 2);
        p.Fill([middle](Vec2 q) { return Polygon(q, middle); }, ink);
        for (int i = 0; i < 5; ++i) {
            // Five seams, 72 degrees apart and starting at the top, run from the patch out to 0.95
            // of the radius.
            const float a = kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
            const Vec2 out{c.x + std::cos(a) * r * 0.95f, c.y + std::sin(a) * r * 0.95f};
            const Vec2 in{c.x + std::cos(a) * r * 0.34f, c.y + std::sin(a) * r * 0.34f};
            p.Fill([=](Vec2 q) { return Segment(q, in, out, r * 0.05f); }, ink);
        }
        // Drawn last to cover the outer ends of the seams.
        p.Fill([=](Vec2 q) { return Ring(q, c, r, r * 0.08f); }, ink);
    }
}

// By library position: English Hard, Medical, Geography, Grammar, Sports, English Easy, English
// Medium, Science, English Master, Maths Easy, Maths Hard.
constexpr std::array<TopicLook, 11> kTopics = {{
    {0xF06A5B, 0xB93A3A, "Aa", 3},
    {0x4FC3A1, 0x1F8A70, "\xE2\x9C\x9A", 0},  // heavy plus
    {0x58A8F0, 0x2760B8, nullptr, 0},         // a globe, drawn
    {0xB58CF0, 0x6C45B8, "\xC2\xB6", 0},      // pilcrow
    {0xFFB347, 0xE0731C, nullptr, 0},         // a ball, drawn
    {0x7ED957, 0x3E9A2A, "Aa", 1},
    {0xF5C542, 0xC98A12, "Aa", 2},
    {0x4DD0E1, 0x1E7F9C, "\xE2\x9A\x9B", 0},  // atom
    {0x8E6CF0, 0x3E2C99, "Aa", 4},
    {0xFF8FB1, 0xD1477A, "+\xE2\x88\x92", 1},     // plus minus
    {0xE0564F, 0x8E1F3A, "\xC3\x97\xC3\xB7", 3},  // times divide
}};

SurfacePtr PaintTopicCard(int position, int w, int h, const SdlFonts& fonts) {
    // The position is used as an index unchecked; Parse has already limited it to the table.
    const TopicLook& look = kTopics[static_cast<size_t>(position)];
    Painter p(w, h);
    const Vec2 e = p.extent();
    const Rgba top = Hex(look.top);
    const Rgba bottom = Hex(look.bottom);
    p.Fill(
        [e](Vec2 q) {
            return Box(q, {0, 0}, e * 0.97f, 0.22f);
        },
        [=](Vec2 q) { return Mix(bottom, top, std::clamp((q.y / e.y + 1) * 0.5f, 0.0f, 1.0f)); });
    p.Fill(
        [e](Vec2 q) {
            return Circle(q, {e.x * 0.55f, e.y * 0.5f}, 0.7f);
        },
        Rgba{1, 1, 1, 0.12f});
    p.Fill(
        [e](Vec2 q) {
            return Circle(q, {-e.x * 0.7f, -e.y * 0.6f}, 0.5f);
        },
        Rgba{1, 1, 1, 0.08f});
    for (int i = 0; i < look.stars; ++i) {
        // Centres the row for any number of stars: three stand at -0.3, 0 and 0.3, four at -0.45,
        // -0.15, 0.15 and 0.45.
        const float x = (static_cast<float>(i) - static_cast<float>(look.stars - 1) * 0.5f) * 0.3f;
        const std::vector<Vec2> star = StarPoints({x, -e.y * 0.68f}, 5, 0.12f, 0.05f, kPi / 2);
        p.Fill([star](Vec2 q) { return Polygon(q, star); }, kWhite);
    }
    // A drawn emblem belongs to the painter and must come before ToSurface; a text emblem is
    // blitted onto the finished surface below.
    if (!look.emblem) PaintEmblem(p, position, {0, e.y * 0.12f}, 0.5f);
    SurfacePtr surface = p.ToSurface();
    if (!surface || !look.emblem) return surface;
    const int size =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(std::min(w, h)) * 0.42f)));
    TTF_Font* font = fonts.Get(true, size);
    std::string emblem = look.emblem;
    // A face without the symbol gets the topic's initials instead.
    if (font && (static_cast<unsigned char>(emblem[0]) & 0x80)) {
        Uint32 cp = 0;
        const auto* s = reinterpret_cast<const unsigned char*>(emblem.c_str());
        // Decodes the first character by hand, since the font lookup wants a code point. A two
        // byte lead carries 5 bits and the next byte 6: C2 B6 gives 2 * 64 + 0x36 = 0xB6.
        if ((s[0] & 0xE0) == 0xC0) cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        // A three byte lead carries 4 bits, followed by 6 and 6: E2 9C 9A gives 0x271A.
        if ((s[0] & 0xF0) == 0xE0)
            cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        // A font that lacks the symbol gets a question mark. An emblem that starts with an ASCII
        // character, such as "Aa", does not go through this test.
        if (!TTF_GlyphIsProvided32(font, cp)) emblem = "?";
    }
    // The faint dark copy goes first as a shadow, shifted right and down by a few percent of the
    // font size. Both copies are centred at 44 % of the height, a little above the middle.
    DrawCentredText(surface.get(), font, emblem, SDL_Color{0, 0, 0, 60},
                    static_cast<float>(w) * 0.5f + static_cast<float>(size) * 0.04f,
                    static_cast<float>(h) * 0.44f + static_cast<float>(size) * 0.05f);
    DrawCentredText(surface.get(), font, emblem, SDL_Color{255, 255, 255, 255},
                    static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.44f);
    return surface;
}

// ------------------------------------------------------------------------------ name parsing

struct Parsed {
    enum Kind { None, Icon, Shape, Letter, Topic } kind = None;
    // A view into the name given to Parse, so it must not be used after that string is gone.
    std::string_view rest;  // icon or shape name
    const TileLook* look = nullptr;
    char letter = 0;
    int topic = -1;
};

// Has to agree with the branches of PaintIcon: a name listed only here would be accepted and
// painted as an empty picture.
bool KnownIcon(std::string_view icon) {
    static constexpr std::string_view kIcons[] = {
        "coin",   "lock",  "hint",    "video",    "pause",  "play", "home",
        "back",   "close", "shuffle", "settings", "info",   "star", "sparkle",
        "sound",  "music", "restart", "next",     "memory", "user", "friends",
        "trophy", "gift",  "hand",    "check",    "share",  "heart"};
    return std::find(std::begin(kIcons), std::end(kIcons), icon) != std::end(kIcons);
}

// Checks a name completely, so the painters need no checks of their own. Anything malformed or
// unknown keeps kind None.
Parsed Parse(std::string_view name) {
    Parsed out;
    // substr shortens itself to what is there, so a name shorter than the prefix just compares
    // unequal.
    auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    if (starts("icon:")) {
        out.rest = name.substr(5);
        if (KnownIcon(out.rest)) out.kind = Parsed::Icon;
    } else if (starts("shape:")) {
        out.rest = name.substr(6);
        if (out.rest == "circle" || out.rest == "glow") out.kind = Parsed::Shape;
    } else if (starts("letter:")) {
        const std::string_view rest = name.substr(7);
        const size_t colon = rest.find(':');
        // Asks for exactly one character after the colon: "theme1:A" has the colon at 6 and size 8
        // = 6 + 2, while "theme1:AB" has size 9 and is refused.
        if (colon != std::string_view::npos && rest.size() == colon + 2) {
            const char c = rest[colon + 1];
            out.look = LookFor(rest.substr(0, colon));
            // Only capital letters have tiles, and the theme must be known.
            if (out.look && c >= 'A' && c <= 'Z') {
                out.kind = Parsed::Letter;
                out.letter = c;
            }
        }
    } else if (starts("topic:")) {
        const std::string_view digits = name.substr(6);
        int value = 0;
        bool ok = !digits.empty() && digits.size() <= 2;
        for (char c : digits) {
            ok = ok && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        // The number is an index into kTopics, counted from 0: "10" is the last entry and "11" is
        // refused. A leading zero is accepted, so "07" means 7.
        if (ok && value < static_cast<int>(kTopics.size())) {
            out.kind = Parsed::Topic;
            out.topic = value;
        }
    }
    return out;
}

}  // namespace

// Uses the same Parse as PaintPicture, so the two agree on names. Painting may still give no
// surface, for a size below 1 or when the surface cannot be made.
bool IsBuiltInPicture(std::string_view name) {
    return Parse(name).kind != Parsed::None;
}

SurfacePtr PaintDisk(int diameter, int thickness) {
    if (diameter < 1) return nullptr;
    Painter p(diameter, diameter);
    p.Fill([](Vec2 q) { return Circle(q, {0, 0}, 1.0f); }, kWhite);
    // Cuts out the middle to leave a ring. A thickness of 0, or one that reaches the centre, gives
    // a full disk. With diameter 40 and thickness 5 the inner radius is 1 - 10 / 40 = 0.75 units,
    // or 15 of 20 pixels.
    if (thickness > 0 && thickness * 2 < diameter) {
        const float inner =
            1.0f - 2.0f * static_cast<float>(thickness) / static_cast<float>(diameter);
        p.Erase([inner](Vec2 q) { return Circle(q, {0, 0}, inner); });
    }
    return p.ToSurface();
}

// True for the kinds painted in white, which need a colour from outside. An unknown name gives
// false, like letters and topics.
bool IsTintedPicture(std::string_view name) {
    const Parsed::Kind kind = Parse(name).kind;
    return kind == Parsed::Icon || kind == Parsed::Shape;
}

SurfacePtr PaintPicture(std::string_view name, int width, int height, const SdlFonts& fonts) {
    const Parsed parsed = Parse(name);
    // The size check also protects Painter, which divides by the shorter side.
    if (parsed.kind == Parsed::None || width < 1 || height < 1) return nullptr;
    switch (parsed.kind) {
        case Parsed::Icon: {
            Painter p(width, height);
            // The result can be ignored, because Parse lets through only names from KnownIcon.
            PaintIcon(parsed.rest, p);
            return p.ToSurface();
        }
        case Parsed::Shape: {
            Painter p(width, height);
            const Vec2 e = p.extent();
            if (parsed.rest == "circle") {
                // Fills the whole picture, so it is a true circle only when width and height are
                // equal.
                p.Fill([e](Vec2 q) { return Ellipse(q, {0, 0}, e); }, kWhite);
            } else {
                // A constant distance of -1 covers every pixel in full, so the paint function
                // alone shapes the glow through its alpha.
                p.Fill([](Vec2) { return -1.0f; },
                       [e](Vec2 q) {
                           const float r = std::min(Vec2{q.x / e.x, q.y / e.y}.Length(), 1.0f);
                           // Falls off with the square: 1 in the centre, 0.25 halfway out, 0 at
                           // the edge. The clamp on r keeps the corners at 0, where the square
                           // would otherwise rise again.
                           const float fall = (1 - r) * (1 - r);
                           return Rgba{1, 1, 1, fall};
                       });
            }
            return p.ToSurface();
        }
        case Parsed::Letter:
            return PaintLetterTile(*parsed.look, parsed.letter, width, height, fonts);
        case Parsed::Topic:
            return PaintTopicCard(parsed.topic, width, height, fonts);
        // Already turned away by the check at the top; listed so that the switch names each kind.
        case Parsed::None:
            break;
    }
    return nullptr;
}

}  // namespace qv::sdl
