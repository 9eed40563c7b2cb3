/*
 * Derives the scene's fog from the chosen environment's look and the main camera's far plane, read
 * once in Start, and clears it in OnDestroy.
 */
#include "content/environment_fog.h"

#include "core/data_storage.h"
#include "platform/media/camera.h"
#include "platform/scene/engine.h"

namespace stunt::content {

void EnvironmentFog::Start() {
    // After the level controller's set-up, which chooses the far plane.
    platform::RenderSettings& settings = engine().renderSettings();
    const int env = game::DataStorage::Current_Env();
    const platform::Camera* camera = platform::Camera::Main(engine());
    // An environment number outside looks means no fog, never an out-of-range read.
    const bool known = env >= 0 && static_cast<std::size_t>(env) < looks.size();
    settings.fog =
        known && camera && camera->farClipPlane > 0 && looks[static_cast<std::size_t>(env)].on;
    if (!settings.fog) return;
    settings.fogColor = looks[static_cast<std::size_t>(env)].color;
    // A far plane of 1000 gives 2 / 1000 = 0.002. The test above rules out dividing by zero.
    settings.fogDensity = kFarPlaneDepth / camera->farClipPlane;
}

void EnvironmentFog::OnDestroy() {
    engine().renderSettings().fog = false;
}

}  // namespace stunt::content
