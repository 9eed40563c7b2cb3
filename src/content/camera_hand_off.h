#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/vehicle/camera_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/camera_control.h"

namespace stunt::content {

// The main camera has two movers, and only one of them may move it in a frame: the chase camera
// (the trailing view, and a jump ramp's show from the fixed point) and the view buttons'
// controller (the fixed views and the passenger seat). Sits on the camera before both, so that
// it decides before either moves.
//
// The chase camera's on/off switch stays the level controller's: switched off, the parking
// finish's glide owns the camera and the view controller stops as well. To step aside for a
// view of the buttons the chase camera is given no target (it then holds still) and gets the
// vehicle back for the trailing view.
class CameraHandOff : public platform::Component {
  public:
    platform::Ref<platform::ChaseCamera> chase;
    platform::Ref<game::vantor::CameraControl> views;

    void Update() override;

  private:
    bool ViewsHoldTheCamera() const;
    void ParkChase(bool park);

    platform::Ref<platform::GameObject> chase_target_;
    bool views_switched_on_ = false;  // the view buttons switch their controller on once
};

}  // namespace stunt::content
