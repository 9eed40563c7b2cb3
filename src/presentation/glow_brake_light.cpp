/*
 * Looks the vehicle controller up once at start, then polls its two brake inputs on each update
 * and switches the material's emission keyword to match.
 */
#include "presentation/glow_brake_light.h"

#include "platform/scene/engine.h"

namespace stunt::game {

void GlowBrakeLight::Start() {
    // Replaces whatever Vehicle held before, even when the lookup finds nothing.
    Vehicle = GetComponent<platform::VehicleController>();
    if (!Vehicle) engine().log().Info("GlowBrakeLight on " + name() + ": no vehicle controller");
}

void GlowBrakeLight::Update() {
    if (!BrakeLightMat) return;
    // Without its vehicle the light stays dark.
    bool braking =
        Vehicle && (Vehicle->handbrakeInput >= kThreshold || Vehicle->brakeInput >= kThreshold);
    if (braking)
        BrakeLightMat->EnableKeyword("_EMISSION");
    else
        BrakeLightMat->DisableKeyword("_EMISSION");
}

}  // namespace stunt::game
