#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/vehicle/arc_path_follower.h"

namespace stunt::game {

// A jump ramp's volume: a vehicle fast enough on the way in gets the fixed camera, and fast
// enough on the way out flies the authored arc. After its first flight the ramp keeps gliding
// the scene's fixed-camera point towards its landing pose whenever no jump runs.
class JumpControl : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    Object JumpStartpos;  // first point of Parabola's path; moved to the take-off spot
    platform::Ref<platform::ArcPathFollower> Parabola;
    float minSpeed = 40;  // km/h, tested on the way in and again at take-off
    Object FixedCamPos;   // where the fixed-camera point goes on entry
    Object LandingPos;    // may be empty: no glide then

    float t = 0;             // glide factor of this frame
    bool canfollow = false;  // a launch has begun here
    Object FC;               // the scene's fixed-camera point

    void OnCreate() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

  private:
    bool FastEnough() const;
    platform::GameObject* FixedPoint();
};

}  // namespace stunt::game
