#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "track/ramp_directives.h"

namespace stunt::game {

// Shows a chain of hidden ramps one by one as the vehicle reaches them: each appears displaced,
// glides back to its resting place with a sound, and the mover's volume then waits on it.
class RampMover : public platform::Component {
  public:
    RampDirectives RampMoveDirect = RampDirectives::None;
    std::vector<platform::Ref<platform::GameObject>> Ramps;  // hidden, at their resting places
    float RampMovementSpeed = 0.05f;                         // glide factor gained per step
    float RampDistanceFromPosition = 10;

    platform::Vec3 Startpos{};
    platform::Vec3 endpos{};
    int ramptomove = 0;
    float speed = 0;
    bool moverampbool = false;
    platform::Ref<platform::AudioSource> audioSource;
    // Draws each ramp's pick. Empty: the engine's generator; tests put a fixed source.
    RampPick randomSource;

    void OnCreate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    // Scheduled 0.9 s after each ramp is shown.
    void playsound();

  private:
    void PlaceRamp(const platform::Vec3& offset);
    platform::Routine MoveRamp(platform::Ref<platform::GameObject> ramp);
    int Pick(int count);
};

}  // namespace stunt::game
