#include "content/camera_hand_off.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace stunt::content {

void CameraHandOff::Update() {
    if (!chase || !views || !views->camera_view) return;
    platform::CameraController& controller = *views->camera_view;
    views_switched_on_ = views_switched_on_ || controller.enabled();
    const bool views_hold = ViewsHoldTheCamera();
    controller.SetEnabled(views_hold);
    ParkChase(views_hold);
}

bool CameraHandOff::ViewsHoldTheCamera() const {
    const platform::CameraController& controller = *views->camera_view;
    if (!views_switched_on_ || !controller.target || !views->player_view_angle) return false;
    // The glide, or a jump ramp's show: the chase camera's own moments.
    if (!chase->enabled() || chase->mode != platform::ChaseCamera::Mode::ThirdPerson) return false;
    // The trailing anchor is the chase camera's view; every other anchor the controller's.
    const platform::Transform& vehicle = views->player_view_angle->transform();
    return vehicle.childCount() == 0 ||
           controller.target.get() != &vehicle.GetChild(0).gameObject();
}

void CameraHandOff::ParkChase(bool park) {
    if (park && chase->target) {
        chase_target_ = chase->target;
        chase->target = {};
    } else if (!park && !chase->target && chase_target_) {
        chase->target = chase_target_;
    }
}

}  // namespace stunt::content
