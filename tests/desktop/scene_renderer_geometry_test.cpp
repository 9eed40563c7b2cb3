#include <gtest/gtest.h>

#include <cmath>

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

// Each shape keeps the size its scale is authored against, points its normals outwards and
// winds its triangles the same way as its normals, which the drawing's face culling relies on.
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
        SCOPED_TRACE(static_cast<int>(c.shape));
        const MeshData m = GenerateMesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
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

}  // namespace
}  // namespace stunt::desktop
