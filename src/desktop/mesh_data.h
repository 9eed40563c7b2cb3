#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/renderer.h"

namespace stunt::desktop {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// Triangles of one shape, counter-clockwise seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// How finely the round shapes are cut: in full for objects big on screen, coarser for small or
// far ones, where the edges of the coarse cut stay under a pixel from the round outline.
enum class MeshDetail : std::uint8_t { Full, Half, Low };
constexpr std::size_t kMeshDetails = 3;

// The basic shapes in the object's own space, scaled by its transform: the box, sphere and
// cylinder fill the unit cube around the origin (the cylinder and the cone stand along Y), the
// capsule is 2 tall along Y with radius 0.5 like the capsule collider, and the plane is a unit
// square facing up. A box's texture repeats once per face. Custom meshes are not generated here (a
// unit box stands in).
// Shapes without curves (boxes, planes) are the same at every detail.
MeshData GenerateMesh(platform::MeshShape shape, MeshDetail detail = MeshDetail::Full);

// The detail for a shape whose bounding sphere has a radius of `radius_pixels` on screen.
MeshDetail DetailOnScreen(platform::MeshShape shape, float radius_pixels);

}  // namespace stunt::desktop
