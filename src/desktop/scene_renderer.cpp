/*
 * Draws the 3D picture with OpenGL as the engine's main camera sees it: clears the window, paints
 * the sky, then draws the visible renderers. list_ culls and sorts them, UploadInstances copies
 * both of its lists into one buffer, and DrawList cuts each list into runs of like objects, which
 * DrawRun draws with one call per run. Uniform locations, meshes and plain textures are made once
 * in the constructor, which needs a current GL context, as the destructor does. Programs, vertex
 * arrays and depth switches stay set from step to step, so the order of the steps matters.
 */
#include "desktop/scene_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/shader_sources.h"
#include "platform/media/camera.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {
namespace {

using platform::Color;
using platform::Vec3;

constexpr float kUvMetres = 4.0f;  // one repeat of a track picture per this many metres
constexpr float kEmissionMapStrength = 0.6f;
constexpr Color kUnpainted{0.18f, 0.18f, 0.2f, 1};  // renderers without a material (tyres)

// A single texel, bound where a material has no picture of its own. Alpha is 255 whatever the
// value, so the black one is opaque too.
GLuint SolidTexture(std::uint8_t value) {
    const std::uint8_t pixel[4] = {value, value, value, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

void SetVec3(GLint location, const Vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

void SetColor3(GLint location, const Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}

bool SizedUv(platform::MeshShape shape) {
    return shape == platform::MeshShape::Box || shape == platform::MeshShape::Plane ||
           shape == platform::MeshShape::Custom;
}

// Property names looked up for every material bound: made once, not per draw.
const std::string kEmissionMap = "_EmissionMap";
const std::string kEmissionColor = "_EmissionColor";
const std::string kEmissionKeyword = "_EMISSION";
const std::string kGlossiness = "_Glossiness";
const std::string kUvMetresProperty = "_UvMetres";

// The world's light, from its sky material; a plain daylight without one.
struct WorldLight {
    Color sun{1, 0.97f, 0.9f, 1};
    Color sky{0.42f, 0.45f, 0.5f, 1};
    Color ground{0.22f, 0.2f, 0.18f, 1};
};

// Each colour falls back on its own: a sky with only "_SunColor" set keeps the daylight values for
// the other two.
WorldLight LightOf(const platform::Material* sky) {
    WorldLight light;
    if (!sky) return light;
    if (sky->HasColor("_SunColor")) light.sun = sky->GetColor("_SunColor");
    if (sky->HasColor("_AmbientSky")) light.sky = sky->GetColor("_AmbientSky");
    if (sky->HasColor("_AmbientGround")) light.ground = sky->GetColor("_AmbientGround");
    return light;
}

}  // namespace

struct SceneRenderer::Frame {
    Mat4 viewProjection;
    Vec3 camera;
    float pixelsPerRadian = 0;
};

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
    using namespace shader_sources;
    // The && stops at the first failure, so error_ tells of that one and the sky shader is not
    // tried after a broken surface shader. The rest of the constructor runs either way; Draw
    // checks ok_.
    ok_ = surface_.Build(kSurfaceVertex, kSurfaceFragment, error_) &&
          sky_.Build(kSkyVertex, kSkyFragment, error_);
    // Looked up once: asking the driver by name for every draw costs more than the draw.
    at_.camera = surface_.Uniform("uCamera");
    at_.color = surface_.Uniform("uColor");
    at_.emissionColor = surface_.Uniform("uEmissionColor");
    at_.emissionMap = surface_.Uniform("uEmissionMap");
    at_.emissionMapStrength = surface_.Uniform("uEmissionMapStrength");
    at_.fogColor = surface_.Uniform("uFogColor");
    at_.fogDensity = surface_.Uniform("uFogDensity");
    at_.gloss = surface_.Uniform("uGloss");
    at_.glow = surface_.Uniform("uGlow");
    at_.groundLight = surface_.Uniform("uGroundLight");
    at_.mainTex = surface_.Uniform("uMainTex");
    at_.sizedUv = surface_.Uniform("uSizedUv");
    at_.skyLight = surface_.Uniform("uSkyLight");
    at_.sunColor = surface_.Uniform("uSunColor");
    at_.toLight = surface_.Uniform("uToLight");
    at_.uvMetres = surface_.Uniform("uUvMetres");
    at_.viewProjection = surface_.Uniform("uViewProjection");
    sky_at_ = {sky_.Uniform("uRight"),      sky_.Uniform("uUp"),      sky_.Uniform("uForward"),
               sky_.Uniform("uTop"),        sky_.Uniform("uHorizon"), sky_.Uniform("uTurn"),
               sky_.Uniform("uHasPicture"), sky_.Uniform("uPicture")};

    // Mesh finds its entry by the shape's own value, so the order here is free, but a shape left
    // out would leave an empty pointer for Mesh to dereference.
    const platform::MeshShape shapes[] = {
        platform::MeshShape::Box,      platform::MeshShape::Sphere, platform::MeshShape::Capsule,
        platform::MeshShape::Cylinder, platform::MeshShape::Plane,  platform::MeshShape::Custom,
        platform::MeshShape::Cone};
    for (platform::MeshShape shape : shapes)
        for (std::size_t detail = 0; detail < kMeshDetails; ++detail)
            meshes_[static_cast<std::size_t>(shape)][detail] =
                std::make_unique<MeshBuffer>(GenerateMesh(shape, static_cast<MeshDetail>(detail)));
    // Stays without inputs: a core profile needs some vertex array bound for any draw, even for
    // the sky, which reads no buffer.
    glGenVertexArrays(1, &sky_vao_);
    glGenBuffers(1, &instances_);
    white_ = SolidTexture(255);
    black_ = SolidTexture(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &sky_vao_);
    glDeleteBuffers(1, &instances_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &black_);
}

const MeshBuffer& SceneRenderer::Mesh(platform::MeshShape shape, MeshDetail detail) const {
    return *meshes_[static_cast<std::size_t>(shape)][static_cast<std::size_t>(detail)];
}

GLuint SceneRenderer::TextureOrWhite(const platform::TexturePtr& texture) {
    const GLuint id = textures_.Get(texture);
    return id ? id : white_;
}

void SceneRenderer::Draw(platform::Engine& engine, int width, int height) {
    drawn_ = 0;
    triangles_ = 0;
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so a leftover from earlier drawing would
    // leave part of the picture or the depths uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    platform::Camera* camera = platform::Camera::Main(engine);
    const Color background = camera ? camera->backgroundColor : Color{0.05f, 0.05f, 0.07f, 1};
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok_ || !camera) return;

    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    DrawSky(engine, *camera, aspect);
    // Near 180 degrees the tangent of the half angle runs off to infinity. DrawSky uses the same
    // limits, so sky and scene line up. At 60 degrees and a height of 1080, pixelsPerRadian is 540
    // / tan 30, about 935.
    const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);

    const platform::Transform& eye = camera->transform();
    const float near_plane = std::max(camera->nearClipPlane, 0.01f);
    // Keeps the depth range from being empty or reversed: clip planes of 0 and 0 become 0.01 and
    // 0.02.
    const float far_plane = std::max(camera->farClipPlane, near_plane * 2);
    Frame frame;
    frame.viewProjection = Mat4::Perspective(fov, aspect, near_plane, far_plane) *
                           Mat4::View(eye.position(), eye.rotation());
    frame.camera = eye.position();
    // Half the picture's height over the tangent of half the (vertical) field of view.
    frame.pixelsPerRadian = 0.5f * static_cast<float>(std::max(height, 1)) /
                            std::tan(fov * std::numbers::pi_v<float> / 360);
    DrawRenderers(engine, frame);
}

void SceneRenderer::DrawSky(platform::Engine& engine, const platform::Camera& camera,
                            float aspect) {
    const platform::MaterialPtr& sky = engine.renderSettings().skybox;
    if (!sky) return;  // the camera's background colour stays
    const platform::Transform& eye = camera.transform();
    const float tan_half =
        std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360);
    sky_.Use();
    // Right and up are scaled to reach the picture's edges at distance 1 along forward: a 90
    // degree view twice as wide as high gives an up of length 1 and a right of length 2.
    SetVec3(sky_at_.right, eye.right() * (tan_half * aspect));
    SetVec3(sky_at_.up, eye.up() * tan_half);
    SetVec3(sky_at_.forward, eye.forward());
    SetColor3(sky_at_.top, sky->GetColor("_SkyTint"));
    SetColor3(sky_at_.horizon, sky->GetColor("_GroundColor"));
    // "_Rotation" is in degrees; the picture goes once around per 360.
    glUniform1f(sky_at_.turn, sky->GetFloat("_Rotation") / 360.0f);
    const GLuint picture = textures_.Get(sky->GetTexture("_Tex"));
    glUniform1i(sky_at_.hasPicture, picture != 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture ? picture : white_);
    glUniform1i(sky_at_.picture, 0);
    // The sky leaves the depths as cleared, so whatever is drawn after it covers it, however far
    // away it is.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Sets every per-material input each time, for null too, so nothing of the last material shows on
// the next. Pictures go to units 0 and 1, the numbers SetFrameUniforms gives the samplers.
void SceneRenderer::BindMaterial(const platform::Material* material) {
    const Color c = material ? material->color() : kUnpainted;
    glUniform4f(at_.color, c.r, c.g, c.b, c.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, material ? TextureOrWhite(material->mainTexture()) : white_);
    const GLuint emission = material ? textures_.Get(material->GetTexture(kEmissionMap)) : 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, emission ? emission : black_);
    glUniform1f(at_.emissionMapStrength, emission ? kEmissionMapStrength : 0.0f);
    // The keyword lights the surface in its own colour (the brake light).
    const bool glow = material && material->IsKeywordEnabled(kEmissionKeyword);
    glUniform1f(at_.glow, glow ? 1.0f : 0.0f);
    // A colour of its own light (head lamps, signs), always on.
    const Color own = material && material->HasColor(kEmissionColor)
                          ? material->GetColor(kEmissionColor)
                          : Color{0, 0, 0, 1};
    SetColor3(at_.emissionColor, own);
    glUniform1f(at_.gloss, material ? material->GetFloat(kGlossiness) : 0.0f);
    // Big surfaces (the ground) repeat their picture over more metres.
    glUniform1f(at_.uvMetres,
                material ? material->GetFloat(kUvMetresProperty, kUvMetres) : kUvMetres);
}

void SceneRenderer::SetFrameUniforms(platform::Engine& engine, const Frame& frame) {
    // glUniform calls write to the program in use, and DrawSky may have just left its own in
    // place.
    surface_.Use();
    glUniformMatrix4fv(at_.viewProjection, 1, GL_FALSE, frame.viewProjection.data());
    glUniform1i(at_.mainTex, 0);
    glUniform1i(at_.emissionMap, 1);
    glUniform1f(at_.uvMetres, kUvMetres);
    SetVec3(at_.toLight, Vec3{0.35f, 0.85f, -0.4f}.Normalized());
    SetVec3(at_.camera, frame.camera);
    const platform::RenderSettings& settings = engine.renderSettings();
    const WorldLight light = LightOf(settings.skybox.get());
    SetColor3(at_.sunColor, light.sun);
    SetColor3(at_.skyLight, light.sky);
    SetColor3(at_.groundLight, light.ground);
    SetColor3(at_.fogColor, settings.fogColor);
    glUniform1f(at_.fogDensity, settings.fog ? settings.fogDensity : 0.0f);
}

// Needs the lists Collect has just made. Solid objects come first, then see-through ones, and
// DrawRenderers hands DrawList the matching offsets: with 5 solid objects the see-through ones
// start at instance 5.
void SceneRenderer::UploadInstances() {
    uploading_.clear();
    for (const auto* list : {&list_.solid(), &list_.seeThrough()})
        for (const DrawItem& item : *list)
            uploading_.push_back(item.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploading_.size() * sizeof(DrawInstance)),
                 uploading_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawRun(const DrawItem& item, std::size_t first_instance, std::size_t count) {
    // The view turns the game's frame over, so outside faces wind clockwise on screen;
    // a mirrored object turns them once more.
    const GLenum front = item.mirrored ? GL_CCW : GL_CW;
    if (front != last_.front) glFrontFace(front);
    const MeshBuffer& mesh = Mesh(item.shape, item.detail);
    // last_.set is false for the first run of a frame, which must bind its mesh because other
    // drawing has changed the bound vertex array since.
    if (!last_.set || item.shape != last_.shape || item.detail != last_.detail) {
        glUniform1i(at_.sizedUv, SizedUv(item.shape));
        mesh.Bind();
    }
    last_ = {front, item.shape, item.detail, true};
    // The instance inputs start at this run's first object: four columns of the place, three
    // of the normals' matrix, then the size.
    constexpr auto kStride = static_cast<GLsizei>(sizeof(DrawInstance));
    // OpenGL 3.3 has no draw call with a starting instance, so the start goes into the attribute
    // pointers. At 112 bytes an object, a run from instance 3 starts at byte 336.
    const std::size_t base = first_instance * sizeof(DrawInstance);
    // Has to match DrawInstance: 16 floats of world, 9 of normals and 3 of size make its 28. They
    // go to locations 3 to 10, at bytes 0, 16, 32, 48, 64, 76, 88 and 100 from the object's start.
    const GLint sizes[8] = {4, 4, 4, 4, 3, 3, 3, 3};
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    std::size_t offset = base;
    for (GLuint i = 0; i < 8; ++i) {
        glVertexAttribPointer(3 + i, sizes[i], GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
    }
    mesh.Draw(static_cast<GLsizei>(count));
    drawn_ += count;
    triangles_ += count * mesh.triangles();
}

// Only neighbours are joined, so the sorted order holds. In the solid list like objects stand
// together; in the see-through list, panes sorted as A B A take three runs, to keep far before
// near.
void SceneRenderer::DrawList(const std::vector<DrawItem>& list, std::size_t first_instance) {
    const platform::Material* bound = nullptr;
    for (std::size_t start = 0; start < list.size();) {
        // A run: the next objects of the same material, shape and winding, drawn at once.
        const DrawItem& item = list[start];
        std::size_t end = start + 1;
        while (end < list.size() && list[end].material == item.material &&
               list[end].shape == item.shape && list[end].detail == item.detail &&
               list[end].mirrored == item.mirrored)
            ++end;
        // Null is a real value here, the unpainted surface, so comparing with bound alone would
        // miss the first item when it has no material.
        if (start == 0 || item.material != bound) BindMaterial(item.material);
        bound = item.material;
        DrawRun(item, first_instance + start, end - start);
        start = end;
    }
}

void SceneRenderer::DrawRenderers(platform::Engine& engine, const Frame& frame) {
    SetFrameUniforms(engine, frame);

    glEnable(GL_DEPTH_TEST);
    // At equal depth the first surface drawn stays, so the solid list's sorting decides between
    // two surfaces in one plane.
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    last_ = {};
    list_.Collect(engine, Frustum::Of(frame.viewProjection), frame.camera, frame.pixelsPerRadian);
    UploadInstances();
    DrawList(list_.solid(), 0);
    if (!list_.seeThrough().empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Panes are still tested against the solid depths but write none, so a pane does not hide
        // another one drawn after it.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // both sides of a pane show
        DrawList(list_.seeThrough(), list_.solid().size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // The next frame's sky relies on culling being off, as DrawSky does not switch it itself.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace stunt::desktop
