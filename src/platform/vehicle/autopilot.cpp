#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::platform {

namespace {
constexpr float kKmhPerMps = 3.6f;
// Waypoints further ahead than this many do not change the target speed.
constexpr std::size_t kSpeedHorizon = 6;

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}
}  // namespace

VehicleController* Autopilot::Vehicle() {
    // Asked every step: components are only ever added behind it, so the first stays the first.
    if (!vehicle_)
        vehicle_ = Ref<VehicleController>(gameObject().GetComponent<VehicleController>());
    return vehicle_.get();
}

void Autopilot::Drive() {
    next_ = 0;
    state_ = route.empty() ? State::Finished : State::Driving;
    if (VehicleController* car = Vehicle()) car->externalInput = true;
}

void Autopilot::Stop() {
    if (state_ == State::Driving) state_ = State::Stopping;
}

void Autopilot::Release() {
    state_ = State::Idle;
    if (VehicleController* car = Vehicle()) car->externalInput = false;
}

void Autopilot::Brake(VehicleController& car) {
    car.throttleInput = 0;
    car.brakeInput = car.forwardSpeed() > 0.5f ? 1.0f : 0.0f;
    car.handbrakeInput = car.speed() < 2.0f ? 1.0f : 0.0f;  // hold without creeping back
    car.steerInput = 0;
}

Vec3 Autopilot::PointAhead(const Vec3& from, float distance) const {
    // From the vehicle's projection on the current leg, walk the route forwards.
    Vec3 at = from;
    if (next_ > 0) {
        const Vec3 a = Flat(route[next_ - 1].position);
        const Vec3 b = Flat(route[next_].position);
        const Vec3 leg = b - a;
        const float len2 = leg.SquaredLength();
        const float t = len2 > 0 ? std::clamp(Dot(from - a, leg) / len2, 0.0f, 1.0f) : 1.0f;
        at = a + leg * t;
    }
    for (std::size_t i = next_; i < route.size(); ++i) {
        const Vec3 b = Flat(route[i].position);
        const float d = Distance(at, b);
        if (d >= distance) return at + (b - at) * (distance / d);
        distance -= d;
        at = b;
    }
    return at;
}

float Autopilot::SpeedFor(const Vec3& from) const {
    float target = route[next_].speed;
    float along = Distance(from, Flat(route[next_].position));
    const float a = comfortableBraking;
    for (std::size_t i = next_; i < route.size() && i < next_ + kSpeedHorizon; ++i) {
        if (i > next_) along += Distance(Flat(route[i - 1].position), Flat(route[i].position));
        // The fastest speed from which the vehicle still slows to waypoint i's speed in time.
        const float v = route[i].speed / kKmhPerMps;
        const float reach = std::max(along - arriveRadius, 0.0f);
        target = std::min(target, std::sqrt(v * v + 2 * a * reach) * kKmhPerMps);
    }
    return target;
}

void Autopilot::FixedUpdate() {
    if (state_ == State::Idle) return;
    VehicleController* car = Vehicle();
    if (!car) return;
    if (state_ != State::Driving) {
        Brake(*car);
        return;
    }
    const Vec3 here = Flat(transform().position());
    // A waypoint counts as passed once near it or once the vehicle is beyond it along its leg.
    while (next_ < route.size()) {
        const Vec3 b = Flat(route[next_].position);
        bool passed = Distance(here, b) < arriveRadius;
        if (!passed && next_ > 0) {
            const Vec3 leg = b - Flat(route[next_ - 1].position);
            passed = Dot(here - b, leg) > 0;
        }
        if (!passed) break;
        ++next_;
    }
    if (next_ == route.size()) {
        state_ = State::Finished;
        Brake(*car);
        return;
    }
    const float kmh = car->forwardSpeed();
    const Vec3 aim = PointAhead(here, lookAhead + 0.5f * std::max(kmh, 0.0f) / kKmhPerMps);
    const Vec3 local = transform().InverseTransformDirection(aim - here);
    const float angle = std::atan2(local.x, local.z) * kRadToDeg;
    const float max_angle = std::max(car->tuning.maxSteerAngle, 1.0f);
    car->steerInput = std::clamp(angle / max_angle, -1.0f, 1.0f);

    const float error = SpeedFor(here) - kmh;
    car->handbrakeInput = 0;
    if (error > 0) {
        car->throttleInput = std::clamp(error / 8.0f, 0.0f, 1.0f);
        car->brakeInput = 0;
    } else if (error < -3.0f) {
        car->throttleInput = 0;
        car->brakeInput = std::clamp(-error / 15.0f, 0.0f, 1.0f);
    } else {
        car->throttleInput = 0;
        car->brakeInput = 0;
    }
}

}  // namespace stunt::platform
