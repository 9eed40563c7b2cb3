#pragma once

#include "audio/vehicle_audio.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::game {

// The platform's vehicle as the level run drives it: the brake-zone and auto-braking flags of
// the saved progress are wired into the package's hooks, and the sound manager switches its
// engine sound.
class VehicleController : public platform::VehicleController, public VehicleAudio {
  public:
    void OnCreate() override;
    void SetAudioVolume(float volume) override { engineSoundVolume = volume; }

    // Package-wide: every vehicle reads the game's flags through these hooks.
    static void InstallHooks(platform::Engine& engine);
};

}  // namespace stunt::game
