#include "desktop/mesh_data.h"

#include <cmath>
#include <numbers>

namespace stunt::desktop {
namespace {

// How many pieces a round shape is cut into: around it, and pole to pole on a sphere (even, so
// that the equator is an edge).
struct Cuts {
    int segments;
    int rings;
};

Cuts CutsOf(MeshDetail detail) {
    switch (detail) {
        case MeshDetail::Half:
            return {12, 6};
        case MeshDetail::Low:
            return {8, 4};
        case MeshDetail::Full:
            break;
    }
    return {24, 12};
}

struct V3 {
    float x, y, z;
};

V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Add(MeshData& m, V3 p, V3 n, float u, float v) {
    m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
}

// Two triangles over the quad a, b, c, d given counter-clockwise from outside.
void Quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void BoxFace(MeshData& m, V3 normal, V3 u_axis, V3 v_axis) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        const V3 p{0.5f * (normal.x + c[0] * u_axis.x + c[1] * v_axis.x),
                   0.5f * (normal.y + c[0] * u_axis.y + c[1] * v_axis.y),
                   0.5f * (normal.z + c[0] * u_axis.z + c[1] * v_axis.z)};
        Add(m, p, normal, (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f);
    }
    Quad(m, base, base + 1, base + 2, base + 3);
}

MeshData Box() {
    MeshData m;
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            const V3 n{axes[a].x * sign, axes[a].y * sign, axes[a].z * sign};
            const V3 u = axes[(a + 1) % 3];
            // v = n x u keeps the face counter-clockwise seen from outside.
            BoxFace(m, n, u, Cross(n, u));
        }
    }
    return m;
}

// A surface of revolution around Y from a profile of (radius, height, normal radius, normal
// height) points, bottom to top.
struct ProfilePoint {
    float radius, y, nr, ny, v;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    const auto pieces = static_cast<float>(segments);
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / pieces;
            const float c = std::cos(a);
            const float sn = std::sin(a);
            Add(m, {p.radius * c, p.y, p.radius * sn}, {p.nr * c, p.ny, p.nr * sn},
                static_cast<float>(s) / pieces, p.v);
        }
    }
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + r * ring + s;
            const std::uint32_t b = a + ring;
            Quad(m, a, b, b + 1, a + 1);
        }
    }
}

void Disc(MeshData& m, float y, float ny, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    Add(m, {0, y, 0}, {0, ny, 0}, 0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
        Add(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}, 0.5f + 0.5f * std::cos(a),
            0.5f + 0.5f * std::sin(a));
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        if (ny > 0)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

// Half a sphere of radius 0.5 on the profile, from `from` to `to` latitude (radians), its
// centre at height `y`.
void Cap(std::vector<ProfilePoint>& profile, int rings, float y, float from, float to, float v0,
         float v1) {
    const int half_rings = rings / 2;
    for (int r = 0; r <= half_rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(half_rings);
        const float lat = from + (to - from) * t;
        profile.push_back({0.5f * std::cos(lat), y + 0.5f * std::sin(lat), std::cos(lat),
                           std::sin(lat), v0 + (v1 - v0) * t});
    }
}

MeshData Sphere(Cuts cuts) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    const float half = std::numbers::pi_v<float> / 2;
    Cap(profile, cuts.rings, 0, -half, 0, 0, 0.5f);
    profile.pop_back();  // the equator once
    Cap(profile, cuts.rings, 0, 0, half, 0.5f, 1);
    Revolve(m, profile, cuts.segments);
    return m;
}

MeshData Capsule(Cuts cuts) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    const float half = std::numbers::pi_v<float> / 2;
    Cap(profile, cuts.rings, -0.5f, -half, 0, 0, 0.25f);
    Cap(profile, cuts.rings, 0.5f, 0, half, 0.75f, 1);
    Revolve(m, profile, cuts.segments);
    return m;
}

MeshData Cylinder(Cuts cuts) {
    MeshData m;
    Revolve(m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, cuts.segments);
    Disc(m, -0.5f, -1, cuts.segments);
    Disc(m, 0.5f, 1, cuts.segments);
    return m;
}

// A point above a round base, standing along Y in the unit cube like the cylinder.
MeshData Cone(Cuts cuts) {
    MeshData m;
    // The side's outward normal leans up by the slope (half a unit in for one unit up).
    const float nr = 2 / std::sqrt(5.0f);
    const float ny = 1 / std::sqrt(5.0f);
    Revolve(m, {{0.5f, -0.5f, nr, ny, 0}, {0, 0.5f, nr, ny, 1}}, cuts.segments);
    Disc(m, -0.5f, -1, cuts.segments);
    return m;
}

MeshData Plane() {
    MeshData m;
    BoxFace(m, {0, 1, 0}, {0, 0, 1}, Cross({0, 1, 0}, {0, 0, 1}));
    for (MeshVertex& v : m.vertices)
        v.position[1] = 0;
    return m;
}

}  // namespace

MeshData GenerateMesh(platform::MeshShape shape, MeshDetail detail) {
    const Cuts cuts = CutsOf(detail);
    switch (shape) {
        case platform::MeshShape::Sphere:
            return Sphere(cuts);
        case platform::MeshShape::Capsule:
            return Capsule(cuts);
        case platform::MeshShape::Cylinder:
            return Cylinder(cuts);
        case platform::MeshShape::Plane:
            return Plane();
        case platform::MeshShape::Cone:
            return Cone(cuts);
        case platform::MeshShape::Box:
        case platform::MeshShape::Custom:
            break;
    }
    return Box();
}

MeshDetail DetailOnScreen(platform::MeshShape shape, float radius_pixels) {
    if (shape == platform::MeshShape::Box || shape == platform::MeshShape::Plane ||
        shape == platform::MeshShape::Custom)
        return MeshDetail::Full;  // one mesh for them: their runs stay whole
    // A cut into n pieces strays r (1 - cos(pi / n)) inside the round outline of radius r:
    // under about 0.8 pixels at these sizes.
    constexpr float kHalfFrom = 8;
    constexpr float kFullFrom = 24;
    if (radius_pixels >= kFullFrom) return MeshDetail::Full;
    return radius_pixels >= kHalfFrom ? MeshDetail::Half : MeshDetail::Low;
}

}  // namespace stunt::desktop
