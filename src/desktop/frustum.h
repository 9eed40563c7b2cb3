#pragma once

#include <array>

#include "desktop/shader_math.h"
#include "platform/media/renderer.h"

namespace stunt::desktop {

// What a camera can see: the six planes of its view-projection, each pointing inwards. Used
// to skip drawing what lies wholly outside the picture.
class Frustum {
  public:
    static Frustum Of(const Mat4& vp);  // the view-projection
    // False only when the whole sphere lies outside one of the planes.
    bool Sees(const platform::Vec3& centre, float radius) const;

  private:
    struct Plane {
        platform::Vec3 normal;
        float offset = 0;
    };
    std::array<Plane, 6> planes_{};
};

// A sphere round everything a basic shape placed by `world` covers (the shapes are centred on
// their origin, see GenerateMesh); never smaller, a little larger under skewing parents.
float BoundingRadius(const Mat4& world, platform::MeshShape shape);

}  // namespace stunt::desktop
