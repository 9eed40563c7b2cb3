#pragma once

#include <cstddef>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/vehicle/camera_controller.h"

namespace stunt::game::vantor {

// The view buttons of the level: cycle the vehicle camera controller through the view anchors
// the vehicle carries as its direct children. Child 0 is trailed smoothly (view 0), every other
// child is a fixed view; child 6 is also the passenger view.
class CameraControl : public platform::Component {
  public:
    static constexpr std::size_t kPassengerAnchor = 6;
    static constexpr float kSwitchOnDelay = 0.005f;
    static constexpr float kResetDelay = 1.5f;

    platform::Ref<platform::CameraController> camera_view;  // off in the scene until Start
    platform::Ref<platform::GameObject> player_view_angle;  // the vehicle, taken at Start
    int index = 0;                                          // the current view

    void Start() override;

    void ChangeView();
    void PickPassengerView();
    void ResetCamera();
    void SetCamera();

  private:
    platform::Routine SwitchOn();
    void ReapplyView();
    platform::Ref<platform::GameObject> Anchor(std::size_t child) const;
    std::size_t AnchorCount() const;
};

}  // namespace stunt::game::vantor
