#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "desktop/gl_types.h"
#include "desktop/mesh_buffer.h"
#include "desktop/scene_draw_list.h"
#include "desktop/shader.h"
#include "desktop/shader_math.h"
#include "desktop/texture_cache.h"
#include "platform/media/renderer.h"

namespace stunt::platform {
class Camera;
class Engine;
class Transform;
}  // namespace stunt::platform

namespace stunt::desktop {

// Draws every active renderer of the loaded scenes that the main camera can see, through it: its
// field of view and clip planes, the sky of the render settings (or the camera's background
// colour), turned by its rotation, and their fog; the materials' main texture, colour, emission,
// own light and gloss, lit by one sun and the ambient light of the sky material; see-through
// materials after the solid ones. Needs a current GL context for its whole life.
class SceneRenderer {
  public:
    explicit SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the shaders did not build; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Clears and draws the whole drawable of `width` x `height` pixels.
    void Draw(platform::Engine& engine, int width, int height);
    // Renderers drawn by the last Draw, and those it left out as out of sight.
    std::size_t drawn() const { return drawn_; }
    std::size_t culled() const { return list_.culled(); }
    std::size_t triangles() const { return triangles_; }  // drawn by the last Draw

  private:
    struct Frame;
    const MeshBuffer& Mesh(platform::MeshShape shape, MeshDetail detail) const;
    void DrawSky(platform::Engine& engine, const platform::Camera& camera, float aspect);
    void DrawRenderers(platform::Engine& engine, const Frame& frame);
    void SetFrameUniforms(platform::Engine& engine, const Frame& frame);
    void UploadInstances();
    void DrawRun(const DrawItem& item, std::size_t first_instance, std::size_t count);
    void DrawList(const std::vector<DrawItem>& list, std::size_t first_instance);
    void BindMaterial(const platform::Material* material);
    GlName TextureOrWhite(const platform::TexturePtr& texture);

    TextureCache& textures_;
    Shader surface_;
    Shader sky_;
    // By shape, then detail.
    std::array<std::array<std::unique_ptr<MeshBuffer>, kMeshDetails>, 7> meshes_;
    GlName sky_vao_ = 0;
    GlName white_ = 0;
    GlName black_ = 0;
    SceneDrawList list_;
    GlName instances_ = 0;                 // this frame's, solid ones first
    std::vector<DrawInstance> uploading_;  // kept from frame to frame
    // What the last draw left set, so that the next sets only what changes.
    struct LastDraw {
        GlEnum front = 0;
        platform::MeshShape shape = platform::MeshShape::Box;
        MeshDetail detail = MeshDetail::Full;
        bool set = false;
    };
    LastDraw last_;
    // Where the surface shader's inputs are.
    struct SurfaceUniforms {
        GlLocation camera, color, emissionColor, emissionMap, emissionMapStrength, fogColor,
            fogDensity, gloss, glow, groundLight, mainTex, sizedUv, skyLight, sunColor, toLight,
            uvMetres, viewProjection;
    };
    SurfaceUniforms at_{};
    struct SkyUniforms {
        GlLocation right, up, forward, top, horizon, turn, hasPicture, picture;
    };
    SkyUniforms sky_at_{};
    std::size_t drawn_ = 0;
    std::size_t triangles_ = 0;
    bool ok_ = false;
    std::string error_;
};

}  // namespace stunt::desktop
