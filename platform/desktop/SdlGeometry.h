// SdlGeometry: the maths between the canvas and the output, and the triangles of the shapes the
// renderer fills. Shapes are built in canvas units, mapped to pixels by an affine transform (the
// letterbox plus the rotations of a node and its ancestors), and tessellated with a one-pixel
// fading fringe so their edges are smooth on any SDL renderer, software or GPU.
//
// A GeometryBatch keeps its buffers between frames: a steady frame allocates nothing.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/Math.h"
#include "platform/desktop/SdlDrawTarget.h"

namespace qv::sdl {

// p' = (m00 x + m01 y + tx, m10 x + m11 y + ty).
struct Affine {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    // (this ∘ other)(p) = this(other(p)).
    Affine Then(const Affine& other) const;
    // A counter-clockwise rotation by `degrees` about `pivot` (canvas, y up).
    static Affine RotationAbout(Vec2 pivot, float degrees);
    bool operator==(const Affine&) const = default;
};

// The 1080 x 1920 canvas letterboxed into an output of `pixels` (the same maths as
// Input::ScreenToCanvas): uniform scale, centred, y flipped.
struct Letterbox {
    float scale = 1;
    Vec2 offset;

    static Letterbox For(Vec2 pixels);
    Affine CanvasToPixels() const;
    SDL_Rect Viewport() const;  // the canvas area in pixels
};

inline SDL_Color Rgba(Color c, float alpha = 1) {
    const float a = static_cast<float>(c.a) * alpha;
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(a < 0 ? 0 : a > 255 ? 255 : a + 0.5f)};
}

// Appends the outline of a rounded rectangle (centre `c`, size `size`, corner `radius`, all in
// the same units) counter-clockwise; `segmentsPerCorner` 0 gives sharp corners.
void RoundedRectPath(Vec2 c, Vec2 size, float radius, int segmentsPerCorner,
                     std::vector<Vec2>& out);
// Appends a circle of `segments` points.
void CirclePath(Vec2 c, float radius, int segments, std::vector<Vec2>& out);
// Points enough for a circle of that pixel radius to look round.
int SegmentsForRadius(float pixelRadius);

class GeometryBatch {
  public:
    // A convex polygon in pixels, either winding, with an anti-aliased edge.
    void ConvexFill(const Vec2* points, size_t count, SDL_Color color);
    // A filled circle in pixels.
    void Disk(Vec2 center, float radius, SDL_Color color);
    // A polyline of `width` pixels with round ends; sharp turns get round joins, gentle ones
    // mitred joins. `closed` joins the last point to the first (outlines).
    void Polyline(const Vec2* points, size_t count, float width, SDL_Color color, bool closed);

    bool empty() const { return indices_.empty(); }
    size_t vertexCount() const { return vertices_.size(); }
    // Draws what was added and empties the batch.
    void Flush(DrawTarget& target);
    void Clear();

  private:
    void Stroke(const Vec2* points, size_t count, float halfWidth, SDL_Color color, bool closed);
    int AddVertex(Vec2 p, SDL_Color c);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> scratch_;  // ConvexFill's cleaned polygon
    std::vector<Vec2> normals_;  // ConvexFill's and Stroke's edge normals
    std::vector<Vec2> circle_;   // Disk's polygon
    std::vector<Vec2> line_;     // Polyline's cleaned points
    std::vector<Vec2> run_;      // Polyline's current run
};

}  // namespace qv::sdl
