#include "desktop/frustum.h"

#include <cmath>

namespace stunt::desktop {
namespace {

using platform::Vec3;

Vec3 Column(const Mat4& m, int column) {
    return {m.at(0, column), m.at(1, column), m.at(2, column)};
}

}  // namespace

Frustum Frustum::Of(const Mat4& vp) {
    // A point is inside where -w <= x, y, z <= w in clip space: each bound is a plane made of
    // the fourth row plus or minus one of the others.
    Frustum f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            float p[4];
            for (int c = 0; c < 4; ++c)
                p[c] = vp.at(3, c) + sign * vp.at(axis, c);
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            const float scale = length > 0 ? 1.0f / length : 0.0f;
            f.planes_[static_cast<std::size_t>(axis) * 2 + static_cast<std::size_t>(side)] = {
                {p[0] * scale, p[1] * scale, p[2] * scale}, p[3] * scale};
        }
    }
    return f;
}

bool Frustum::Sees(const Vec3& centre, float radius) const {
    for (const Plane& plane : planes_) {
        if (Dot(plane.normal, centre) + plane.offset < -radius) return false;
    }
    return true;
}

float BoundingRadius(const Mat4& world, platform::MeshShape shape) {
    // Half heights of the unit shapes: the capsule is two tall, the plane flat.
    float half_height = 0.5f;
    if (shape == platform::MeshShape::Capsule) half_height = 1.0f;
    if (shape == platform::MeshShape::Plane) half_height = 0.0f;
    // The farthest corner of the box round the shape is at most this far from its centre.
    return 0.5f * Column(world, 0).Length() + half_height * Column(world, 1).Length() +
           0.5f * Column(world, 2).Length();
}

}  // namespace stunt::desktop
