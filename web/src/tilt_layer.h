#pragma once

#include <optional>

#include "desktop/front_end_layer.h"

namespace stunt::web {

// The tilt scheme from the device's orientation (a phone or a tablet held in any way up): the
// sideways tilt of the screen as the player sees it, -1 to 1. After the input layer: the keys
// still steer first; without orientation readings the input layer's tilt stays.
class TiltLayer : public desktop::FrontEndLayer {
  public:
    TiltLayer();
    ~TiltLayer() override;
    TiltLayer(const TiltLayer&) = delete;
    TiltLayer& operator=(const TiltLayer&) = delete;

    void BeforeFrame(platform::Engine& engine, const desktop::Viewport& viewport) override;

    // Degrees from the orientation event (front-back beta, left-right gamma) and the screen's
    // turn (0, 90, 180 or 270, counterclockwise): the sideways tilt, -1 (left) to 1 (right).
    static float SidewaysTilt(double beta, double gamma, int screen_angle);
    void SetReading(float tilt) { tilt_ = tilt; }

  private:
    std::optional<float> tilt_;
};

}  // namespace stunt::web
