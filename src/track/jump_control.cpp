#include "track/jump_control.h"

#include <cmath>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/chase_camera.h"

namespace stunt::game {
namespace {

constexpr float kGlideRate = 2;  // the share of the gap closed per frame is about twice its time

void EndJump() {
    if (MainScript* main = MainScript::Instance()) main->JumpAction(false);
}

}  // namespace

void JumpControl::OnCreate() {
    canfollow = false;
    FC.reset();
    FixedPoint();
}

platform::GameObject* JumpControl::FixedPoint() {
    // Looked up again when the point was not in the scene yet at creation.
    if (!FC) {
        if (auto* point = engine().FindObjectOfType<platform::FixedCameraPoint>())
            FC = point->gameObject();
    }
    return FC.get();
}

bool JumpControl::FastEnough() const {
    // The vehicle in use, not whatever collider touched the volume; equal to minSpeed passes.
    MainScript* main = MainScript::Instance();
    VehicleController* vehicle = main ? main->PlayerController() : nullptr;
    return vehicle && !(vehicle->speed() < minSpeed);
}

void JumpControl::OnTriggerEnter(platform::Collider& other) {
    if (other.tag() != "Player" || !FastEnough()) return;
    canfollow = true;
    if (platform::GameObject* point = FixedPoint(); point && FixedCamPos)
        point->transform().SetPosition(FixedCamPos->transform().position());
    t = 0;
    MainScript::Instance()->JumpAction(true);
}

void JumpControl::OnTriggerExit(platform::Collider& other) {
    if (other.tag() != "Player" || !FastEnough()) return;
    MainScript* main = MainScript::Instance();
    platform::ArcPathFollower* follower = Parabola.get();
    if (!main->Player || !follower) return;
    // The arc begins exactly where the vehicle takes off.
    if (JumpStartpos) JumpStartpos->transform().SetPosition(main->Player->transform().position());
    follower->movedObject = main->Player;
    // A failed level hangs the vehicle in the air until a second chance clears the flag.
    follower->holdWhile = [] { return DataStorage::Level_Fail; };
    follower->onFlightEnd = EndJump;
    follower->StartFollow();
}

void JumpControl::Update() {
    if (!canfollow || !LandingPos) return;
    MainScript* main = MainScript::Instance();
    if (!main || main->IsJumping) return;
    // 1 - e^(-2 dt) rather than 2 dt: the same share of the gap closes in a second of game time
    // at any frame rate, and a long frame cannot overshoot.
    t = 1.0f - std::exp(-kGlideRate * engine().time().deltaTime());
    if (platform::GameObject* point = FixedPoint()) {
        platform::Transform& cam = point->transform();
        const platform::Transform& landing = LandingPos->transform();
        cam.SetPosition(platform::Lerp(cam.position(), landing.position(), t));
        // Angle by angle, no wrap-around: a turn across 0/360 goes the long way.
        cam.SetEulerAngles(platform::Lerp(cam.eulerAngles(), landing.eulerAngles(), t));
    }
    engine().log().Info("Updateing Cam Pos");
}

}  // namespace stunt::game
