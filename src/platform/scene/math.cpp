/*
 * Builds, combines and reads back rotations, taking and returning degrees but computing in
 * radians. A product applies its right factor first, which gives Euler its order and is what
 * EulerAngles undoes. Rotating a vector relies on unit length, so LookRotation and Slerp normalise
 * what they compute.
 */
#include "platform/scene/math.h"

namespace stunt::platform {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float x_deg, float y_deg, float z_deg) {
    return AngleAxis(y_deg, Vec3::Up()) * AngleAxis(x_deg, Vec3::Right()) *
           AngleAxis(z_deg, Vec3::Forward());
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.SquaredLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    // With up (0, 1, 0) and f straight up the first cross product vanishes; crossing +Z with f
    // gives r = (-1, 0, 0) instead.
    if (r.SquaredLength() < 1e-12f) r = Cross(Vec3::Forward(), f).Normalized();
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is well away from zero, because s, four times
    // that component, divides the others. No rotation has trace 3, so s = 4 and w = 1; a half turn
    // about Y has trace -1 and takes the m11 branch with y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which lies outside the
    // range.
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = 0, ey = 0, ez = 0;
    // At pitch 90 only yaw minus roll can be recovered: Euler(90, 30, 10) reads back as about (90,
    // 20, 0), the same rotation.
    if (std::abs(sinx) > 0.99999f) {
        // Looking straight up or down: yaw and roll share one axis, fold it into yaw.
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    // Equals q * v * inverse(q) for a unit q, without two full products. A quarter turn about Y
    // takes +Z to +X.
    return v + t * w + Cross(u, t);
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quat e = b;
    // Negating b keeps its rotation but makes the blend take the shorter arc.
    if (d < 0) {
        d = -d;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    // Near-equal rotations make sin(theta) almost zero, so they are blended linearly instead of
    // dividing by it.
    if (d > 0.9995f) {
        Quat q{Lerp(a.x, e.x, t), Lerp(a.y, e.y, t), Lerp(a.z, e.z, t), Lerp(a.w, e.w, t)};
        return q.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb}
        .Normalized();
}

}  // namespace stunt::platform
