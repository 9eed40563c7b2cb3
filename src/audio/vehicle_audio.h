#pragma once

namespace stunt::game {

// The engine sound of the driven vehicle, as the sound manager switches it. The vehicle
// controller of the level run implements it; the manager finds it among the active objects, so
// menu scenes (which drive nothing) are left alone.
class VehicleAudio {
  public:
    virtual ~VehicleAudio() = default;
    virtual void SetAudioVolume(float volume) = 0;
};

}  // namespace stunt::game
