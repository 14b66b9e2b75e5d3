// Canvas-to-pixel maths and anti-aliased tessellation of filled and stroked shapes.
#include "platform/desktop/SdlGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Input.h"

namespace qv::sdl {
namespace {

// Maps canvas coordinates to output pixels, builds outlines as point lists, and turns polygons,
// disks and lines into triangles whose edges fade to zero alpha. The path functions append to the
// caller's vector, and GeometryBatch gathers the vertices and indices of successive shapes until
// Flush hands them to a target in one call. Indices count from the start of the whole batch, so
// each shape first notes where its own vertices begin. The batch's work buffers are reused between
// shapes: Polyline keeps its points in buffers of its own because the Disk and Stroke calls it
// makes overwrite the others.
constexpr float kFringe = 1.0f;      // width of the fading edge, in pixels
// The cosine is taken between the incoming and outgoing directions, so a right angle (0) is still
// mitred and only turns beyond about 101 degrees are rounded.
constexpr float kSharpTurn = -0.2f;  // cosine below which a polyline corner is joined round

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 Normalized(Vec2 v) {
    const float len = v.Length();
    // A zero vector stays zero instead of dividing by zero.
    return len > 0 ? v * (1.0f / len) : Vec2{};
}

// The averaged normal of two unit normals, lengthened so that offset edges stay parallel (a
// mitre), with its length capped so very sharp corners do not spike.
Vec2 MitreNormal(Vec2 a, Vec2 b, float maxScale) {
    Vec2 dm = (a + b) * 0.5f;
    const float d2 = Dot(dm, dm);
    // Dividing by the squared length makes the offset along each edge's own normal exactly one.
    // Normals (1,0) and (0,1) average to (0.5,0.5), squared length 0.5, giving (1,1). Opposite
    // normals nearly cancel and are left short, which avoids dividing by almost zero.
    if (d2 > 1e-6f) dm = dm * std::min(1.0f / d2, maxScale);
    return dm;
}

}  // namespace

// ------------------------------------------------------------------------------ affine maths

Affine Affine::Then(const Affine& o) const {
    // This is the matrix product this * o: a point goes through `o` first and through this
    // transform second. Swapping the two changes the result as soon as rotation and translation
    // mix.
    Affine r;
    r.m00 = m00 * o.m00 + m01 * o.m10;
    r.m01 = m00 * o.m01 + m01 * o.m11;
    r.m10 = m10 * o.m00 + m11 * o.m10;
    r.m11 = m10 * o.m01 + m11 * o.m11;
    r.tx = m00 * o.tx + m01 * o.ty + tx;
    r.ty = m10 * o.tx + m11 * o.ty + ty;
    return r;
}

Affine Affine::RotationAbout(Vec2 pivot, float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    Affine r;
    r.m00 = c;
    r.m01 = -s;
    r.m10 = s;
    r.m11 = c;
    // The translation is chosen so that the pivot maps to itself. For 90 degrees about (10,0) it
    // is (10,-10), and the rotated pivot (0,10) lands back on (10,0).
    r.tx = pivot.x - (c * pivot.x - s * pivot.y);
    r.ty = pivot.y - (s * pivot.x + c * pivot.y);
    return r;
}

Letterbox Letterbox::For(Vec2 pixels) {
    Letterbox box;
    if (pixels.x <= 0 || pixels.y <= 0) return box;
    // The smaller ratio makes the whole canvas fit; the space left on the other axis is split
    // evenly into two bars. An output without area keeps the default box, so nothing is scaled by
    // zero here.
    box.scale = std::min(pixels.x / kCanvasWidth, pixels.y / kCanvasHeight);
    box.offset = {(pixels.x - kCanvasWidth * box.scale) * 0.5f,
                  (pixels.y - kCanvasHeight * box.scale) * 0.5f};
    return box;
}

Affine Letterbox::CanvasToPixels() const {
    Affine a;
    a.m00 = scale;
    // Canvas y grows upwards from the centre and pixel y downwards from the top, hence the minus
    // sign; the translation puts canvas (0,0) in the middle of the viewport.
    a.m11 = -scale;
    a.tx = kCanvasWidth * 0.5f * scale + offset.x;
    a.ty = kCanvasHeight * 0.5f * scale + offset.y;
    return a;
}

SDL_Rect Letterbox::Viewport() const {
    const int x = static_cast<int>(std::lround(offset.x));
    const int y = static_cast<int>(std::lround(offset.y));
    return SDL_Rect{x, y, static_cast<int>(std::lround(kCanvasWidth * scale)),
                    static_cast<int>(std::lround(kCanvasHeight * scale))};
}

// ------------------------------------------------------------------------------------- paths

int SegmentsForRadius(float pixelRadius) {
    if (pixelRadius <= 1) return 8;
    constexpr float kMaxError = 0.3f;  // pixels between the true arc and a chord
    // A chord that strays e pixels from an arc of radius r spans 2 * acos(1 - e / r). For radius
    // 10 that is about 0.49 radians, so the circle gets 13 segments.
    const float step = 2.0f * std::acos(1.0f - std::min(kMaxError / pixelRadius, 1.0f));
    const int n = static_cast<int>(std::ceil(2.0f * std::numbers::pi_v<float> / step));
    return std::clamp(n, 8, 128);
}

void RoundedRectPath(Vec2 c, Vec2 size, float radius, int segmentsPerCorner,
                     std::vector<Vec2>& out) {
    const float hx = std::fabs(size.x) * 0.5f;
    const float hy = std::fabs(size.y) * 0.5f;
    // A radius over half the shorter side would make the corner arcs cross, so it is capped there.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    if (r <= 0 || segmentsPerCorner <= 0) {
        out.push_back({c.x + hx, c.y + hy});
        out.push_back({c.x - hx, c.y + hy});
        out.push_back({c.x - hx, c.y - hy});
        out.push_back({c.x + hx, c.y - hy});
        return;
    }
    // The order must match the quarter turns below: corner k sweeps from k * 90 to (k + 1) * 90
    // degrees about its centre. Both ends of each arc are included, so 8 segments give 36 points,
    // and the straight sides are simply the gaps between arcs.
    const Vec2 centers[4] = {{c.x + hx - r, c.y + hy - r},
                             {c.x - hx + r, c.y + hy - r},
                             {c.x - hx + r, c.y - hy + r},
                             {c.x + hx - r, c.y - hy + r}};
    const float quarter = std::numbers::pi_v<float> * 0.5f;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            const float a =
                quarter * (static_cast<float>(corner) +
                           static_cast<float>(i) / static_cast<float>(segmentsPerCorner));
            out.push_back(
                {centers[corner].x + std::cos(a) * r, centers[corner].y + std::sin(a) * r});
        }
    }
}

void CirclePath(Vec2 c, float radius, int segments, std::vector<Vec2>& out) {
    // The first point is not repeated at the end; users of the path close it themselves.
    for (int i = 0; i < segments; ++i) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius});
    }
}

// ------------------------------------------------------------------------------ tessellation

int GeometryBatch::AddVertex(Vec2 p, SDL_Color c) {
    vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::ConvexFill(const Vec2* points, size_t count, SDL_Color color) {
    if (count < 3 || color.a == 0) return;
    // Drop repeated points and orient the polygon so that (d.y, -d.x) of each edge points out.
    scratch_.clear();
    for (size_t i = 0; i < count; ++i)
        if (scratch_.empty() || Distance(scratch_.back(), points[i]) > 0.01f)
            scratch_.push_back(points[i]);
    // A path that ends where it began would leave an edge of no length, which has no normal to
    // build the fringe from.
    while (scratch_.size() > 1 && Distance(scratch_.back(), scratch_.front()) <= 0.01f)
        scratch_.pop_back();
    const size_t n = scratch_.size();
    if (n < 3) return;
    // Twice the signed area. A positive sign means the edge normals below point outwards; a
    // negative one is put right by reversing the points, since otherwise the fringe would fade
    // inwards.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = scratch_[i];
        const Vec2 b = scratch_[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 1e-4f) return;
    if (area < 0) std::reverse(scratch_.begin(), scratch_.end());

    normals_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 d = Normalized(scratch_[(i + 1) % n] - scratch_[i]);
        normals_[i] = {d.y, -d.x};
    }
    const SDL_Color clear{color.r, color.g, color.b, 0};
    const int base = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < n; ++i) {
        // The solid ring moves half a pixel in and the clear ring half a pixel out, so the fade is
        // centred on the true edge.
        const Vec2 dm =
            MitreNormal(normals_[(i + n - 1) % n], normals_[i], 100.0f) * (kFringe * 0.5f);
        AddVertex(scratch_[i] - dm, color);  // inner: base + 2i
        AddVertex(scratch_[i] + dm, clear);  // outer: base + 2i + 1
    }
    // A fan over the inner ring, which has the even offsets; it fills correctly only when the
    // polygon is convex. Four points give two triangles, at offsets 0, 2, 4 and 0, 4, 6.
    for (size_t i = 2; i < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + static_cast<int>(2 * (i - 1)));
        indices_.push_back(base + static_cast<int>(2 * i));
    }
    // Two triangles per edge join the inner ring to the outer one, wrapping from the last point to
    // the first.
    for (size_t i = 0; i < n; ++i) {
        const int a = base + static_cast<int>(2 * i);
        const int b = base + static_cast<int>(2 * ((i + 1) % n));
        indices_.insert(indices_.end(), {a, b, b + 1, b + 1, a + 1, a});
    }
}

void GeometryBatch::Disk(Vec2 center, float radius, SDL_Color color) {
    if (radius <= 0 || color.a == 0) return;
    circle_.clear();
    CirclePath(center, radius, SegmentsForRadius(radius), circle_);
    ConvexFill(circle_.data(), circle_.size(), color);
}

void GeometryBatch::Stroke(const Vec2* p, size_t n, float hw, SDL_Color color, bool closed) {
    // An open line needs at least two points: with one there would be no segment and no normal to
    // read for its ends.
    const size_t segments = closed ? n : n - 1;
    normals_.resize(segments);
    for (size_t s = 0; s < segments; ++s) {
        const Vec2 d = Normalized(p[(s + 1) % n] - p[s]);
        normals_[s] = {d.y, -d.x};
    }
    // Half the fringe lies on each side of the nominal edge. A width of 3 gives a core reaching 1
    // pixel and a fade ending at 2; a width of 1 has no solid core, only a peak on the centre
    // line.
    const float core = std::max(hw - kFringe * 0.5f, 0.0f);
    const float outer = hw + kFringe * 0.5f;
    const SDL_Color clear{color.r, color.g, color.b, 0};
    const int base = static_cast<int>(vertices_.size());
    // Each point gets four vertices across the line: clear, solid, solid, clear. Inner points are
    // mitred, while open ends use their only segment's normal and are cut square, leaving the
    // rounding to Polyline.
    for (size_t i = 0; i < n; ++i) {
        Vec2 dm;
        if (!closed && i == 0)
            dm = normals_[0];
        else if (!closed && i == n - 1)
            dm = normals_[segments - 1];
        else
            dm = MitreNormal(normals_[(i + segments - 1) % segments], normals_[i % segments], 4.0f);
        AddVertex(p[i] + dm * outer, clear);
        AddVertex(p[i] + dm * core, color);
        AddVertex(p[i] - dm * core, color);
        AddVertex(p[i] - dm * outer, clear);
    }
    for (size_t s = 0; s < segments; ++s) {
        const int a = base + static_cast<int>(4 * s);
        const int b = base + static_cast<int>(4 * ((s + 1) % n));
        // Three strips per segment: fade, core, fade. On a closed loop the last segment joins up
        // with the first point's vertices.
        for (int k = 0; k < 3; ++k)
            indices_.insert(indices_.end(), {a + k, b + k, b + k + 1, b + k + 1, a + k + 1, a + k});
    }
}

void GeometryBatch::Polyline(const Vec2* points, size_t count, float width, SDL_Color color,
                             bool closed) {
    if (count == 0 || color.a == 0) return;
    if (width < 1.0f) {  // thinner than a pixel: a one-pixel line, fainter
        // Alpha carries the missing width: alpha 200 at width 0.5 is drawn one pixel wide with
        // alpha 100.
        color.a = static_cast<Uint8>(static_cast<float>(color.a) * std::max(width, 0.0f));
        width = 1.0f;
    }
    std::vector<Vec2>& pts = line_;
    pts.clear();
    // Points closer than a quarter pixel are merged, because such tiny steps have unreliable
    // directions and could pass for sharp corners.
    for (size_t i = 0; i < count; ++i)
        if (pts.empty() || Distance(pts.back(), points[i]) > 0.25f) pts.push_back(points[i]);
    if (closed)
        while (pts.size() > 1 && Distance(pts.back(), pts.front()) <= 0.25f)
            pts.pop_back();
    const float hw = width * 0.5f;
    if (pts.size() == 1 || (closed && pts.size() < 3)) {
        Disk(pts.front(), hw, color);
        return;
    }
    const size_t n = pts.size();
    auto sharp = [&](size_t i) {
        const Vec2 in = Normalized(pts[i] - pts[(i + n - 1) % n]);
        const Vec2 out = Normalized(pts[(i + 1) % n] - pts[i]);
        return Dot(in, out) < kSharpTurn;
    };
    // A closed outline without sharp corners is one loop; otherwise the line is cut into runs
    // at its sharp corners, each run mitred, and the cuts and ends are rounded with disks.
    size_t first = 0;
    if (closed) {
        size_t i = 0;
        while (i < n && !sharp(i))
            ++i;
        if (i == n) {
            run_.assign(pts.begin(), pts.end());
            Stroke(run_.data(), run_.size(), hw, color, true);
            return;
        }
        // Starting a closed outline at a sharp corner lets the first and last runs meet at a cut,
        // so no run has to continue past the end of the walk.
        first = i;
    }
    run_.clear();
    // A closed outline visits its first corner twice to draw the closing segment: with 4 points
    // starting at 2 the order is 2, 3, 0, 1, 2.
    const size_t total = closed ? n + 1 : n;
    if (!closed) Disk(pts.front(), hw, color);  // the round start
    for (size_t k = 0; k < total; ++k) {
        const size_t i = (first + k) % n;
        run_.push_back(pts[i]);
        const bool end = k + 1 == total;
        if (end || (k > 0 && sharp(i))) {
            if (run_.size() >= 2) Stroke(run_.data(), run_.size(), hw, color, false);
            Disk(pts[i], hw, color);  // a round join, or the round end
            run_.clear();
            // The next run begins at the same point, so the two runs meet under the disk.
            run_.push_back(pts[i]);
        }
    }
}

void GeometryBatch::Flush(DrawTarget& target) {
    if (!indices_.empty())
        target.Triangles(vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()));
    // The batch is emptied even when nothing was sent, ready for the next shapes; clearing the
    // vectors keeps their memory.
    Clear();
}

void GeometryBatch::Clear() {
    vertices_.clear();
    indices_.clear();
}

}  // namespace qv::sdl
