#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "desktop/frustum.h"
#include "desktop/mesh_data.h"
#include "desktop/shader_math.h"
#include "platform/media/renderer.h"

namespace stunt::platform {
class Engine;
class Transform;
}  // namespace stunt::platform

namespace stunt::desktop {

// What the surface shader reads for each object drawn, laid out as its instance inputs.
struct DrawInstance {
    Mat4 world;
    NormalMatrix normals{};
    platform::Vec3 size;  // lengths of its axes, for texture coordinates by size
};
static_assert(sizeof(DrawInstance) == 28 * sizeof(float));

// One renderer as this frame draws it.
struct DrawItem {
    const platform::Renderer* renderer = nullptr;
    const platform::Material* material = nullptr;
    platform::MeshShape shape = platform::MeshShape::Box;
    MeshDetail detail = MeshDetail::Full;  // by its size on screen
    DrawInstance instance;
    float distance2 = 0;    // squared, from the camera
    std::size_t order = 0;  // in the engine's list, which breaks ties in sorting
    bool mirrored = false;
};

// What the scene drawing draws this frame: every active renderer in the loaded scenes that the
// camera can see, solid ones by material (in the order the materials were made, so that two
// surfaces in one plane come out the same every run), shape and detail (each material and mesh
// is set up once), see-through ones from the farthest to the nearest, so that each blends over
// what is behind it. Reads the engine's list of renderers instead of walking the scenes, and
// keeps its memory from frame to frame.
class SceneDrawList {
  public:
    // `pixels_per_radian`: how many pixels of the picture an angle of one radian covers in the
    // middle of it, which sizes things on screen for their detail.
    void Collect(platform::Engine& engine, const Frustum& frustum, const platform::Vec3& camera,
                 float pixels_per_radian);

    const std::vector<DrawItem>& solid() const { return solid_; }
    const std::vector<DrawItem>& seeThrough() const { return see_through_; }
    // Active renderers left out because the camera cannot see them.
    std::size_t culled() const { return culled_; }

  private:
    // World matrices are made once a frame per transform, parents shared by their children.
    struct Pose {
        Mat4 world;
        std::uint64_t frame = 0;
    };
    const Mat4& WorldMatrix(const platform::Transform& transform);
    struct View {
        const Frustum& frustum;
        platform::Vec3 camera;
        float pixels_per_radian = 0;
    };
    void Add(const platform::Renderer& renderer, std::size_t order, const View& view);
    void ForgetGonePoses(std::size_t used);

    std::unordered_map<const platform::Transform*, Pose> poses_;
    std::uint64_t frame_ = 0;
    std::vector<DrawItem> solid_;
    std::vector<DrawItem> see_through_;
    std::size_t culled_ = 0;
};

}  // namespace stunt::desktop
