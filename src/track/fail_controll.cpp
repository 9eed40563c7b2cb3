/*
 * Keeps its object below the main script's ground point every frame and, while the run has not
 * ended, answers the player's entry with ReSpawnByVideo.
 */
#include "track/fail_controll.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/scene/transform.h"

namespace stunt::game {

void FailControll::Update() {
    MainScript* main = MainScript::Instance();
    if (!main) return;
    const platform::Vec3& hit = main->RayHitPoint;
    // Only the height is offset, so the volume stays directly beneath the point.
    transform().SetPosition({hit.x, hit.y - YOffset, hit.z});
}

void FailControll::OnTriggerEnter(platform::Collider& other) {
    if (other.tag() != "Player" || DataStorage::level_complete || DataStorage::Level_Fail) return;
    if (MainScript* main = MainScript::Instance()) main->ReSpawnByVideo();
}

}  // namespace stunt::game
