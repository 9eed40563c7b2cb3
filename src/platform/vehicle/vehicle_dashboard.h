#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::platform {

class Image;
class Text;
class Widget;
class VehicleController;

// The vehicle package's speedometer on the HUD: every frame it shows the driven vehicle's speed
// as whole km/h in the text, as the dial's fill (a share of the top speed) and as the needle's
// turn, from `kNeedleFrom` degrees at rest to `kNeedleTo` at top speed. Without a vehicle of
// its own it reads the first active one in the loaded scenes (the one being driven).
class VehicleDashboard : public Component {
  public:
    static constexpr float kNeedleFrom = -135;  // degrees about the screen's axis, clockwise
    static constexpr float kNeedleTo = 135;

    Ref<VehicleController> vehicle;
    Ref<Text> speedText;
    Ref<Image> dial;
    Ref<Widget> needle;

    void Update() override;

  private:
    VehicleController* Driven();
};

}  // namespace stunt::platform
