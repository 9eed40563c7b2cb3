#pragma once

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

// The basic shapes in the object's own space, scaled by its transform: the box, sphere and
// cylinder fill the unit cube around the origin (the cylinder and the cone stand along Y), the
// capsule is 2 tall along Y with radius 0.5 like the capsule collider, and the plane is a unit
// square facing up. A box's texture repeats once per face. Custom meshes are not generated here (a
// unit box stands in).
MeshData GenerateMesh(platform::MeshShape shape);

}  // namespace stunt::desktop
