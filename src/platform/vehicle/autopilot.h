#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::platform {

class VehicleController;

struct Waypoint {
    Vec3 position;
    float speed = 40.0f;  // km/h to hold on the way to this point
};

// Drives the vehicle controller on its object along a polyline of waypoints, through the
// controller's ordinary inputs only: it steers towards a point ahead on the route, throttles to
// the target speed and brakes early enough for a slower waypoint ahead. At the last waypoint,
// or when told to stop, it brakes to a standstill and holds there.
class Autopilot : public Component {
  public:
    enum class State { Idle, Driving, Stopping, Finished };

    std::vector<Waypoint> route;
    float lookAhead = 5.0f;           // metres ahead on the route, plus half a second of travel
    float arriveRadius = 3.0f;        // a waypoint within this distance counts as passed
    float comfortableBraking = 5.0f;  // m/s^2 planned for slowing before slower waypoints

    void Drive();    // from the first waypoint
    void Stop();     // brake to a halt and hold
    void Release();  // hand the inputs back to the player
    State state() const { return state_; }
    bool finished() const { return state_ == State::Finished; }
    std::size_t nextWaypoint() const { return next_; }

    void FixedUpdate() override;

  private:
    VehicleController* Vehicle();
    Vec3 PointAhead(const Vec3& from, float distance) const;
    float SpeedFor(const Vec3& from) const;
    void Brake(VehicleController& car);

    Ref<VehicleController> vehicle_;  // the first on the object, kept while it lives
    State state_ = State::Idle;
    std::size_t next_ = 0;
};

}  // namespace stunt::platform
