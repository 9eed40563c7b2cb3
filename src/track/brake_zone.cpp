#include "track/brake_zone.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/renderer.h"
#include "platform/physics/collider.h"

namespace stunt::game {

void BrakeZone::Start() {
    // The mesh shows the zone in the editor only.
    if (auto* mesh = GetComponent<platform::Renderer>()) mesh->SetEnabled(false);
    if (MainScript* main = MainScript::Instance()) car = main->PlayerController();
}

void BrakeZone::OnTriggerStay(platform::Collider& other) {
    if (!DataStorage::AutoBraking || other.tag() != "Player" || !car) return;
    const float speed = car->speed();
    const float top = car->topSpeed();
    // Between a third and a half the flag keeps its value: braking, once started, runs down to
    // a third, and a vehicle entering in that band is left alone.
    if (speed > top / 2)
        DataStorage::InBrakezone = true;
    else if (speed < top / 3)
        DataStorage::InBrakezone = false;
}

void BrakeZone::OnTriggerExit(platform::Collider& other) {
    if (DataStorage::AutoBraking && other.tag() == "Player") DataStorage::InBrakezone = false;
}

}  // namespace stunt::game
