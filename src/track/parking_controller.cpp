/*
 * Decides on every physics contact whether the player's vehicle counts as parked, and shows or
 * hides the shared parking widget to match. Tests run in order: tag, standstill, level state,
 * distance, heading. The widget itself measures the time, so this code keeps no progress of its
 * own.
 */
#include "track/parking_controller.h"

#include <cmath>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"
#include "track/parking_ui.h"

namespace stunt::game {
namespace {

// About 0.447 units per second: slower than this counts as standing still.
constexpr float kMaxSquaredSpeed = 0.2f;

}  // namespace

// The ceil step lands in (-360, 0] and the addition lifts negatives: 370 gives 370 - 720 = -350,
// then 10; 360 gives 0 and stays there.
float ParkingController::GetRotation_0_360(float eulerAngles) {
    float angle = eulerAngles - 360.0f * std::ceil(eulerAngles / 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle;
}

// Bay 10 with range 20 gives g = 350 and h = 30: heading 355 passes as 350 < 355 < 390, heading 5
// as -10 < 5 < 30.
bool ParkingController::InHeadingWindow(float heading, float bay_heading, float angle_range) {
    const float f = GetRotation_0_360(heading);
    const float g = GetRotation_0_360(bay_heading - angle_range);
    const float h = GetRotation_0_360(bay_heading + angle_range);
    if (g < f && f < h) return true;
    // The window straddles 0: its upper end wrapped round below its lower end.
    return g > h && ((g < f && f < h + 360.0f) || (g - 360.0f < f && f < h));
}

void ParkingController::OnTriggerStay(platform::Collider& other) {
    // Untagged parts (wheels, props) leave the widget as it is.
    if (other.tag() == "Untagged") return;
    if (other.tag() != "Player") return HideWidget();

    MainScript* main = MainScript::Instance();
    if (!main) return;
    VehicleController* car = main->PlayerController();
    platform::Rigidbody* body = car ? car->rigid() : nullptr;
    if (!body) return;
    // Hiding costs all progress, because ParkingUI::OnEnable zeroes the fill at the next showing.
    if (body->velocity().SquaredLength() >= kMaxSquaredSpeed) return HideWidget();
    if (DataStorage::level_complete) return HideWidget();

    const platform::Transform& vehicle = other.gameObject().transform();
    // Measured in three dimensions, so a height difference between the two origins uses up part of
    // maxDistance.
    const float d = (transform().position() - vehicle.position()).Length();
    const bool parked =
        d <= maxDistance &&
        InHeadingWindow(vehicle.eulerAngles().y, transform().eulerAngles().y, angleRange);
    if (!parked) return HideWidget();

    platform::GameObject* widget = main->CanvasObj.ParkingUI.get();
    if (!widget) return;
    widget->SetActive(true);  // an already shown widget keeps its fill
    // Written again on every parked contact, so the controller holds the event and pose of the bay
    // that last qualified.
    main->OC = OnComplete;
    main->CampPos = FinishPos;
    if (auto* ui = widget->GetComponent<ParkingUI>()) ui->ParkingPointer = gameObject();
}

void ParkingController::HideWidget() {
    MainScript* main = MainScript::Instance();
    if (main && main->CanvasObj.ParkingUI) main->CanvasObj.ParkingUI->SetActive(false);
}

}  // namespace stunt::game
