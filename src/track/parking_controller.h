#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// A parking bay: while the player's vehicle stands still in its volume, near its centre and
// turned within the heading window, it keeps the parking widget shown; the widget's fill then
// completes the level.
class ParkingController : public platform::Component {
  public:
    float angleRange = 20;  // half-width of the heading window, degrees
    float maxDistance = 3;  // from the bay's position to the vehicle's collider object
    platform::Ref<platform::GameObject> FinishPos;  // camera pose of the finish glide
    platform::EventList<> OnComplete;               // 2 s into the glide

    // Degrees to [0, 360).
    static float GetRotation_0_360(float eulerAngles);
    // The heading window of a bay turned `bay_heading`, open on both ends; it may straddle 0.
    static bool InHeadingWindow(float heading, float bay_heading, float angle_range);

    void OnTriggerStay(platform::Collider& other) override;

  private:
    static void HideWidget();
};

}  // namespace stunt::game
