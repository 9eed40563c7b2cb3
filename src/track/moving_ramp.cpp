#include "track/moving_ramp.h"

#include <string>

#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::game {
namespace {

constexpr float kWallTime = 4;

platform::GameObject* Vehicle() {
    MainScript* main = MainScript::Instance();
    return main ? main->Player.get() : nullptr;
}

}  // namespace

void movingRamp::OnCreate() {
    TakeParent();
    if (anim) anim->SetEnabled(false);
    if (wall) wall->SetActive(false);
}

void movingRamp::TakeParent() {
    // A ramp built before the controller has chosen the vehicle takes the parent at first entry,
    // before it adopts the vehicle itself.
    platform::GameObject* vehicle = Vehicle();
    if (parent_taken_ || !vehicle) return;
    parent_taken_ = true;
    platform::Transform* parent = vehicle->transform().parent();
    OP = parent ? &parent->gameObject() : nullptr;
}

void movingRamp::OnTriggerEnter(platform::Collider& other) {
    if (other.tag() != "Player") return;
    TakeParent();
    if (platform::GameObject* vehicle = Vehicle()) vehicle->transform().SetParent(&transform());
    if (anim) anim->SetEnabled(true);
    if (wall) wall->SetActive(true);
    // Each entry schedules its own lowering; an earlier one still runs at its time.
    Invoke(&movingRamp::activatewall, kWallTime);
}

void movingRamp::OnTriggerExit(platform::Collider& other) {
    if (other.tag() != "Player") return;
    platform::GameObject* vehicle = Vehicle();
    if (!vehicle) return;
    vehicle->transform().SetParent(OP ? &OP->transform() : nullptr);
    platform::Transform* parent = vehicle->transform().parent();
    engine().log().Info("Parent Set " + (parent ? parent->gameObject().name() : std::string()));
}

void movingRamp::activatewall() {
    if (wall) wall->SetActive(false);
}

}  // namespace stunt::game
