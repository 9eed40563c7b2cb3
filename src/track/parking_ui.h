#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The parking widget: its bar fills over three seconds of game time while a bay keeps it shown,
// and a full bar completes the level.
class ParkingUI : public platform::Component {
  public:
    static constexpr float kFillSeconds = 3;
    static constexpr float kCompleteDelay = 5;  // until the level-complete screen

    platform::Ref<platform::Image> LoadingBar;
    float fillValue = 0;                                 // 0 when shown; completes above 1
    platform::Ref<platform::GameObject> ParkingPointer;  // the bay that last showed it

    void OnEnable() override;
    void Update() override;
};

}  // namespace stunt::game
