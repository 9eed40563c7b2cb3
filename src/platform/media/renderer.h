#pragma once

#include <string>
#include <vector>

#include "platform/media/material.h"
#include "platform/scene/component.h"

namespace stunt::platform {

// Cone comes last so that the older shapes keep their numbers.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Custom, Cone };

// Something drawn: a mesh (a basic shape scaled by the transform, or a named custom mesh) with
// its materials, one per sub-mesh. Materials are shared, so re-dressing one material changes
// every renderer that uses it.
class Renderer : public Component {
  public:
    using ListedAs = Renderer;  // the window's drawing reads every renderer each frame

    MeshShape shape = MeshShape::Box;
    std::string mesh;  // for MeshShape::Custom
    std::vector<MaterialPtr> materials;
    bool castShadows = true;

    MaterialPtr material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(MaterialPtr m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
};

}  // namespace stunt::platform
