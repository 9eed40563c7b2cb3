/*
 * Builds and combines the matrices that place objects, view them from a camera and project them.
 * Vectors are columns, so in a product the right-hand matrix applies first: projection * view *
 * pose. Most code goes through at(row, column), which hides the column-major storage.
 */
#include "desktop/shader_math.h"

#include <cmath>
#include <numbers>

namespace stunt::desktop {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, col);
            r.at(row, col) = sum;
        }
    }
    return r;
}

// Divides by w, so it also works through a projection; a w of 0 is taken as 1 to avoid dividing by
// zero.
platform::Vec3 Mat4::TransformPoint(const platform::Vec3& p) const {
    const float in[4] = {p.x, p.y, p.z, 1};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += at(row, k) * in[k];
    const float w = out[3] != 0 ? out[3] : 1;
    return {out[0] / w, out[1] / w, out[2] / w};
}

float Mat4::Determinant3() const {
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

NormalMatrix Mat4::Normals() const {
    // The cofactors are the inverse transpose times the determinant; its sign is taken out.
    const float sign = Determinant3() < 0 ? -1.0f : 1.0f;
    NormalMatrix n{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Taking the other rows and columns cyclically builds in the cofactor's alternating
            // sign. A flat scale of (2, 0, 1) gives the diagonal (0, 2, 0), so a normal along Y
            // survives where an inverse would not exist.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (col + 1) % 3, c1 = (col + 2) % 3;
            n[static_cast<std::size_t>(col) * 3 + static_cast<std::size_t>(row)] =
                sign * (at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0));
        }
    }
    return n;
}

Mat4 Mat4::Pose(const platform::Vec3& position, const platform::Quat& rotation,
                const platform::Vec3& scale) {
    // Starts as the identity, so the bottom row stays 0, 0, 0, 1.
    Mat4 r;
    const platform::Vec3 axes[3] = {rotation * platform::Vec3{scale.x, 0, 0},
                                    rotation * platform::Vec3{0, scale.y, 0},
                                    rotation * platform::Vec3{0, 0, scale.z}};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(const platform::Vec3& position, const platform::Quat& rotation) {
    const platform::Vec3 right = rotation * platform::Vec3::Right();
    const platform::Vec3 up = rotation * platform::Vec3::Up();
    const platform::Vec3 back = -(rotation * platform::Vec3::Forward());
    Mat4 r;
    const platform::Vec3 rows[3] = {right, up, back};
    for (int row = 0; row < 3; ++row) {
        const platform::Vec3& a = rows[row];
        r.at(row, 0) = a.x;
        r.at(row, 1) = a.y;
        r.at(row, 2) = a.z;
        // Moves the camera to the origin: unrotated at z = -10, it sees the world's origin at eye
        // z = -10, ten units ahead.
        r.at(row, 3) = -(a.x * position.x + a.y * position.y + a.z * position.z);
    }
    return r;
}

Mat4 Mat4::Perspective(float fov_degrees, float aspect, float near_plane, float far_plane) {
    // Dividing by 360 halves the angle and turns it to radians: 90 degrees gives tan(45°), so f =
    // 1.
    const float f = 1.0f / std::tan(fov_degrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    // Clears the identity's last 1, so that w is exactly -z.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Maps near to -1 and far to 1 after the divide: planes 1 and 3 give -2 and -3 here, so z = -3
    // becomes 3 / 3 = 1. The planes must differ and `aspect` must not be 0.
    r.at(2, 2) = (far_plane + near_plane) / (near_plane - far_plane);
    r.at(2, 3) = 2 * far_plane * near_plane / (near_plane - far_plane);
    r.at(3, 2) = -1;
    return r;
}

}  // namespace stunt::desktop
