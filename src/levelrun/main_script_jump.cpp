#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/chase_camera.h"

namespace stunt::game {

void MainScript::JumpAction(bool Action) {
    IsJumping = Action;
    // Looked up at each call: the camera may come and go with the scene.
    auto* camera = engine().FindObjectOfType<platform::ChaseCamera>();
    if (!camera) return;
    if (Action) {
        camera->SetMode(platform::ChaseCamera::Mode::Fixed);
    } else if (!DataStorage::level_complete) {
        // A finish reached in the air keeps the fixed view, so the landing glide shows.
        camera->SetMode(platform::ChaseCamera::Mode::ThirdPerson);
    }
}

}  // namespace stunt::game
