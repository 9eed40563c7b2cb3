/*
 * Turns the speed of one vehicle into three HUD readouts each frame, skipping any widget that is
 * not set.
 */
#include "platform/vehicle/vehicle_dashboard.h"

#include <cmath>
#include <string>

#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/math.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::platform {

VehicleController* VehicleDashboard::Driven() {
    if (VehicleController* own = vehicle.get(); own && own->isActiveAndEnabled()) return own;
    // The find replaces the held reference, so the search runs again only once that vehicle is
    // gone or inactive.
    vehicle = engine().FindObjectOfType<VehicleController>();
    return vehicle.get();
}

void VehicleDashboard::Update() {
    VehicleController* driven = Driven();
    const float speed = driven ? driven->speed() : 0.0f;
    const float top = driven ? driven->topSpeed() : 0.0f;
    // Guards the division when there is no vehicle; 80 of 160 km/h gives 0.5, needle at 0 degrees.
    const float share = top > 0 ? Clamp01(speed / top) : 0.0f;
    if (speedText) speedText->text = std::to_string(std::lround(speed));
    if (dial) dial->fillAmount = share;
    if (needle)
        needle->transform().SetLocalEulerAngles({0, 0, Lerp(kNeedleFrom, kNeedleTo, share)});
}

}  // namespace stunt::platform
