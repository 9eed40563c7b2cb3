#include "levelrun/vehicle_controller.h"

#include "core/data_storage.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void VehicleController::InstallHooks(platform::Engine& engine) {
    auto& settings = platform::VehicleControllerSettings::Of(engine);
    settings.inBrakeZone = [] { return DataStorage::InBrakezone; };
    settings.setAutoBraking = [](bool on) { DataStorage::AutoBraking = on; };
}

void VehicleController::OnCreate() {
    InstallHooks(engine());
    platform::VehicleController::OnCreate();
    // The saved volume, as the store keeps it (the package's own default may differ).
    engineSoundVolume = DataStorage::SoundVolume();
}

}  // namespace stunt::game
