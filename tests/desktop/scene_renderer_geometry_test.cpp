#include <gtest/gtest.h>

#include <cmath>

#include "desktop/frustum.h"
#include "desktop/mesh_data.h"
#include "desktop/shader_math.h"

namespace stunt::desktop {
namespace {

using platform::MeshShape;
using platform::Quat;
using platform::Vec3;

Vec3 P(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
Vec3 N(const MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

// Each shape, at every detail, keeps the size its scale is authored against, points its normals
// outwards and winds its triangles the same way as its normals, which the drawing's face culling
// relies on; the coarser cuts of the round shapes have fewer triangles.
TEST(MeshData, ShapesHaveTheirSizeOutwardNormalsAndOneWinding) {
    struct Case {
        MeshShape shape;
        Vec3 half;  // half extents of the bounds
    };
    for (const Case c :
         {Case{MeshShape::Box, {0.5f, 0.5f, 0.5f}}, Case{MeshShape::Sphere, {0.5f, 0.5f, 0.5f}},
          Case{MeshShape::Cylinder, {0.5f, 0.5f, 0.5f}},
          Case{MeshShape::Capsule, {0.5f, 1.0f, 0.5f}}, Case{MeshShape::Plane, {0.5f, 0, 0.5f}},
          Case{MeshShape::Custom, {0.5f, 0.5f, 0.5f}}, Case{MeshShape::Cone, {0.5f, 0.5f, 0.5f}}}) {
        std::size_t finer = 0;
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Half, MeshDetail::Low}) {
            SCOPED_TRACE(testing::Message()
                         << static_cast<int>(c.shape) << " detail " << static_cast<int>(detail));
            const MeshData m = GenerateMesh(c.shape, detail);
            ASSERT_FALSE(m.indices.empty());
            const bool round = c.shape != MeshShape::Box && c.shape != MeshShape::Plane &&
                               c.shape != MeshShape::Custom;
            if (finer > 0 && round) {
                EXPECT_LT(m.indices.size(), finer);
            } else if (finer > 0) {
                EXPECT_EQ(m.indices.size(), finer);
            }
            finer = m.indices.size();
            ASSERT_EQ(m.indices.size() % 3, 0u);
            Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
            for (const MeshVertex& v : m.vertices) {
                const Vec3 p = P(v);
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                EXPECT_NEAR(Dot(N(v), N(v)), 1, 1e-4);
                if (c.shape != MeshShape::Plane) {
                    EXPECT_GT(Dot(N(v), p), 0);  // outwards
                }
            }
            EXPECT_NEAR(low.x, -c.half.x, 1e-5);
            EXPECT_NEAR(high.y, c.half.y, 1e-5);
            EXPECT_NEAR(low.y, -c.half.y, 1e-5);
            EXPECT_NEAR(high.z, c.half.z, 1e-5);
            int against = 0;
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const MeshVertex* t[3];
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LT(m.indices[i + static_cast<std::size_t>(k)], m.vertices.size());
                    t[k] = &m.vertices[m.indices[i + static_cast<std::size_t>(k)]];
                }
                const Vec3 face = Cross(P(*t[1]) - P(*t[0]), P(*t[2]) - P(*t[0]));
                // Degenerate triangles at the poles have no winding.
                if (Dot(face, face) > 1e-12f && Dot(face, N(*t[0]) + N(*t[1]) + N(*t[2])) < 0)
                    ++against;
            }
            EXPECT_EQ(against, 0);
        }
    }
}

// The view puts what the camera faces in front of it (GL's -Z), its right on the right and its
// up above, whichever way it is turned; the projection maps the clip planes to the depth range.
TEST(Mat4, ViewAndPerspectivePlaceTheSceneAsTheCameraSeesIt) {
    struct Case {
        Vec3 camera;
        Vec3 euler;
    };
    for (const Case c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{10, 5, -3}, {0, 90, 0}},
                         Case{{-4, 2, 8}, {30, -135, 0}}, Case{{1, 1, 1}, {0, 45, 20}}}) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quat q = Quat::Euler(c.euler);
        const Mat4 view = Mat4::View(c.camera, q);
        const Vec3 ahead = view.TransformPoint(c.camera + q * Vec3{0, 0, 7});
        EXPECT_NEAR(ahead.z, -7, 1e-4);
        EXPECT_NEAR(ahead.x, 0, 1e-4);
        EXPECT_GT(view.TransformPoint(c.camera + q * Vec3{2, 0, 7}).x, 0);
        EXPECT_GT(view.TransformPoint(c.camera + q * Vec3{0, 2, 7}).y, 0);
        // The view turns the frame over, which face culling accounts for.
        EXPECT_LT(view.Determinant3(), 0);
    }
    const Mat4 projection = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    EXPECT_NEAR(projection.TransformPoint({0, 0, -0.3f}).z, -1, 1e-4);
    EXPECT_NEAR(projection.TransformPoint({0, 0, -1000}).z, 1, 1e-3);
    // The top of a 60 degree view at distance d is d * tan(30 degrees).
    EXPECT_NEAR(projection.TransformPoint({0, 10 * std::tan(0.5236f), -10}).y, 1, 1e-3);
    const Mat4 pose = Mat4::Pose({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 1, 1});
    const Vec3 moved = pose.TransformPoint({1, 0, 0});  // along X, scaled, turned to -Z
    EXPECT_NEAR(moved.x, 1, 1e-4);
    EXPECT_NEAR(moved.z, 3 - 2, 1e-4);
}

// What the camera cannot see is left out, and nothing it can: spheres ahead, straddling an edge
// or the near plane are kept; behind it, past the far plane or off to a side they go.
TEST(Frustum, LeavesOutOnlyWhatLiesWhollyOutside) {
    const Vec3 eye{5, 2, -3};
    const Quat turn = Quat::Euler(10, 40, 0);
    const Mat4 vp = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * Mat4::View(eye, turn);
    const Frustum frustum = Frustum::Of(vp);
    struct Case {
        Vec3 at;  // in the camera's own frame: x right, y up, z ahead
        float radius;
        bool seen;
    };
    // The right edge of the view at 20 m ahead is 20 * tan(30) * 16/9 = 20.5 m across.
    for (const Case c :
         {Case{{0, 0, 20}, 1, true}, Case{{0, 0, -5}, 1, false}, Case{{0, 0, -5}, 6, true},
          Case{{0, 0, 0.1f}, 0.5f, true}, Case{{0, 0, 250}, 10, false}, Case{{0, 0, 195}, 10, true},
          Case{{22, 0, 20}, 1, false}, Case{{21, 0, 20}, 1, true}, Case{{0, -13, 20}, 1, false},
          Case{{0, 12, 20}, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        EXPECT_EQ(frustum.Sees(eye + turn * c.at, c.radius), c.seen);
    }
}

// The bounds of a placed shape hold every corner of it, however it is scaled and turned, also
// under a turned parent with its own scale.
TEST(Frustum, BoundingRadiusHoldsEveryCornerOfThePlacedShape) {
    const Mat4 parent = Mat4::Pose({3, 1, 0}, Quat::Euler(0, 30, 0), {1, 3, 0.5f});
    const Mat4 worlds[] = {Mat4::Pose({1, 2, 3}, Quat::Euler(20, 45, 10), {40, 1, 10}),
                           parent * Mat4::Pose({0, 1, 2}, Quat::Euler(45, 0, 30), {2, 1, 4})};
    for (const Mat4& world : worlds) {
        for (const MeshShape shape : {MeshShape::Box, MeshShape::Capsule, MeshShape::Plane}) {
            const float radius = BoundingRadius(world, shape);
            const Vec3 centre = world.TransformPoint({0, 0, 0});
            for (const MeshVertex& v : GenerateMesh(shape).vertices)
                EXPECT_LE(Distance(world.TransformPoint(P(v)), centre), radius + 1e-4f);
        }
    }
}

// Normals made per object stay at right angles to the surface under uneven scales, and still
// point outwards when a negative scale mirrors the object.
TEST(Mat4, NormalsStayPerpendicularToTheSurface) {
    for (const Vec3 scale : {Vec3{1, 1, 1}, Vec3{4, 0.5f, 2}, Vec3{-3, 1, 1}}) {
        const Mat4 world = Mat4::Pose({1, 2, 3}, Quat::Euler(30, 60, 10), scale);
        const NormalMatrix n = world.Normals();
        auto turn = [&](const Vec3& v) {
            return Vec3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                        n[2] * v.x + n[5] * v.y + n[8] * v.z};
        };
        // A face of the unit box: its normal +X, two edges along Y and Z.
        const Vec3 origin = world.TransformPoint({0.5f, 0, 0});
        const Vec3 along_y = world.TransformPoint({0.5f, 1, 0}) - origin;
        const Vec3 along_z = world.TransformPoint({0.5f, 0, 1}) - origin;
        const Vec3 normal = turn({1, 0, 0}).Normalized();
        EXPECT_NEAR(Dot(normal, along_y.Normalized()), 0, 1e-5);
        EXPECT_NEAR(Dot(normal, along_z.Normalized()), 0, 1e-5);
        // Outwards: away from the box's centre.
        EXPECT_GT(Dot(normal, origin - world.TransformPoint({0, 0, 0})), 0);
    }
}

}  // namespace
}  // namespace stunt::desktop
