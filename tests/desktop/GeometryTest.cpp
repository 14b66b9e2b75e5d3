// Transform maths and the tessellation of filled and stroked shapes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/SdlGeometry.h"

namespace {

using qv::Vec2;
using qv::sdl::Affine;
using qv::sdl::GeometryBatch;

TEST(AffineTest, RotationAboutAPivotAndComposition) {
    const Affine quarter = Affine::RotationAbout({10, 0}, 90);
    const Vec2 p = quarter.Apply({20, 0});  // 10 right of the pivot turns to 10 above it
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
    const Affine half = quarter.Then(quarter);
    const Vec2 q = half.Apply({20, 0});
    EXPECT_NEAR(q.x, 0, 1e-4);
    EXPECT_NEAR(q.y, 0, 1e-4);
    Affine shift;
    shift.tx = 5;
    // this(other(p)): rotate first, then shift.
    const Vec2 r = shift.Then(quarter).Apply({20, 0});
    EXPECT_NEAR(r.x, 15, 1e-4);
    EXPECT_NEAR(r.y, 10, 1e-4);
}

TEST(PathTest, RoundedRectanglesAndCircles) {
    std::vector<Vec2> sharp;
    qv::sdl::RoundedRectPath({0, 0}, {10, 20}, 0, 4, sharp);
    EXPECT_EQ(sharp.size(), 4u);
    std::vector<Vec2> round;
    qv::sdl::RoundedRectPath({0, 0}, {10, 20}, 100, 4, round);  // radius clamps to 5
    EXPECT_EQ(round.size(), 20u);
    for (Vec2 p : round) {
        EXPECT_LE(std::fabs(p.x), 5.0001f);
        EXPECT_LE(std::fabs(p.y), 10.0001f);
    }
    EXPECT_GE(qv::sdl::SegmentsForRadius(200), qv::sdl::SegmentsForRadius(10));
    EXPECT_EQ(qv::sdl::SegmentsForRadius(0.5f), 8);
}

TEST(BatchTest, ShapesBecomeTrianglesWithAFadedFringe) {
    GeometryBatch batch;
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    batch.ConvexFill(square, 4, SDL_Color{255, 0, 0, 255});
    EXPECT_EQ(batch.vertexCount(), 8u);  // an inner and an outer ring
    batch.Clear();
    // Either winding gives the same shape.
    const Vec2 reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    batch.ConvexFill(reversed, 4, SDL_Color{255, 0, 0, 255});
    EXPECT_EQ(batch.vertexCount(), 8u);
}

TEST(BatchTest, DegenerateInputIsDroppedWithoutHarm) {
    GeometryBatch batch;
    const Vec2 line[] = {{0, 0}, {5, 5}, {10, 10}};  // no area
    batch.ConvexFill(line, 3, SDL_Color{255, 0, 0, 255});
    const Vec2 same[] = {{3, 3}, {3, 3}, {3, 3}};
    batch.ConvexFill(same, 3, SDL_Color{255, 0, 0, 255});
    batch.Polyline(nullptr, 0, 4, SDL_Color{255, 0, 0, 255}, false);
    EXPECT_TRUE(batch.empty());
    batch.Polyline(same, 3, 4, SDL_Color{255, 0, 0, 255}, false);  // one point: a dot
    EXPECT_FALSE(batch.empty());
    batch.Clear();
    batch.Polyline(same, 3, 4, SDL_Color{255, 0, 0, 0}, false);  // clear: nothing
    EXPECT_TRUE(batch.empty());
}

TEST(BatchTest, SharpTurnsAreJoinedRoundGentleOnesMitred) {
    GeometryBatch gentle;
    const Vec2 bend[] = {{0, 0}, {100, 0}, {200, 20}};
    gentle.Polyline(bend, 3, 10, SDL_Color{0, 0, 255, 255}, false);
    GeometryBatch sharp;
    const Vec2 zigzag[] = {{0, 0}, {100, 0}, {0, 10}};
    sharp.Polyline(zigzag, 3, 10, SDL_Color{0, 0, 255, 255}, false);
    // The sharp line is cut at its corner and gets a disk there.
    EXPECT_GT(sharp.vertexCount(), gentle.vertexCount());
}

}  // namespace
