/*
 * Points the vehicle camera at child objects of the player's vehicle. Start takes the vehicle and
 * sets view 0 before the delayed switch-on, so the camera already has its mode and target when it
 * is enabled. Cycling and resetting both go through ChangeView, which maps the index to a mode and
 * a target.
 */
#include "presentation/camera_control.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "presentation/player_vehicle.h"

namespace stunt::game::vantor {

void CameraControl::Start() {
    if (const PlayerVehicleSource* source = PlayerVehicleSource::Find())
        player_view_angle = source->PlayerVehicle();
    SetCamera();
    StartRoutine(SwitchOn());
}

platform::Routine CameraControl::SwitchOn() {
    co_await platform::WaitForSeconds{kSwitchOnDelay};
    if (camera_view) camera_view->SetEnabled(true);
}

void CameraControl::ChangeView() {
    ++index;
    // Past the last anchor (or past the end of a vehicle that lost anchors): back to view 0.
    if (index < 0 || static_cast<std::size_t>(index) >= AnchorCount()) {
        index = 0;
        SetCamera();
    } else if (index != 0) {
        if (!camera_view) return;
        camera_view->mode = platform::CameraMode::Fixed;
        camera_view->target = Anchor(static_cast<std::size_t>(index));
    } else {
        SetCamera();  // index was -1 after a reset
    }
}

void CameraControl::PickPassengerView() {
    if (!camera_view) return;
    // Leaves the index alone, so the next ChangeView goes on from the numbered view chosen before.
    platform::Ref<platform::GameObject> passenger = Anchor(kPassengerAnchor);
    if (!passenger) {
        // A vehicle without the anchor keeps its view rather than freezing the camera.
        engine().log().Info("No passenger view on this vehicle");
        return;
    }
    camera_view->target = passenger;
}

void CameraControl::ResetCamera() {
    Invoke(&CameraControl::ReapplyView, kResetDelay);
}

void CameraControl::ReapplyView() {
    // ChangeView adds the step back, so the current view is applied again: 3 goes to 2 and back to
    // 3, and 0 goes through -1.
    --index;
    ChangeView();
}

void CameraControl::SetCamera() {
    if (!camera_view) return;
    camera_view->mode = platform::CameraMode::SmoothFollow;
    camera_view->target = Anchor(0);
}

platform::Ref<platform::GameObject> CameraControl::Anchor(std::size_t child) const {
    // Also covers a missing vehicle, whose count is 0, so the dereference below needs no check of
    // its own.
    if (child >= AnchorCount()) return {};
    return &player_view_angle->transform().GetChild(child).gameObject();
}

std::size_t CameraControl::AnchorCount() const {
    return player_view_angle ? player_view_angle->transform().childCount() : 0;
}

}  // namespace stunt::game::vantor
