#pragma once

#include <array>

#include "platform/scene/math.h"

namespace stunt::desktop {

// A 3x3 matrix as GL reads it, column-major.
using NormalMatrix = std::array<float, 9>;

// A 4x4 matrix as GL reads it: column-major, m[column * 4 + row].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[Index(row, column)]; }
    float at(int row, int column) const { return m[Index(row, column)]; }
    static std::size_t Index(int row, int column) {
        return static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row);
    }
    const float* data() const { return m.data(); }
    Mat4 operator*(const Mat4& o) const;
    platform::Vec3 TransformPoint(const platform::Vec3& p) const;
    // Sign of the upper 3x3's determinant: below zero, a mirroring turns triangles around.
    float Determinant3() const;
    // Turns the normals of a surface this matrix places: the inverse transpose of the upper 3x3,
    // up to a positive factor (the drawing normalises them), and defined for flat scales too.
    NormalMatrix Normals() const;

    // Translation * rotation * scale.
    static Mat4 Pose(const platform::Vec3& position, const platform::Quat& rotation,
                     const platform::Vec3& scale);
    // World to GL eye space for a camera at `position` looking along its rotated +Z with +Y up.
    // The game's frame has X right, Y up and Z forward; GL looks down -Z, so Z turns over.
    static Mat4 View(const platform::Vec3& position, const platform::Quat& rotation);
    // GL perspective from a vertical field of view in degrees.
    static Mat4 Perspective(float fov_degrees, float aspect, float near_plane, float far_plane);
};

}  // namespace stunt::desktop
