/*
 * Checks a set of tuning values and turns it into the wheel descriptions the physics takes. The
 * check reports in words the first value that fails, and an empty string means the set passed.
 * Building the wheels does no checking of its own, so the check belongs before it. Wheel order is
 * the shared rule: indices 0 and 1 are the front axle, 2 and 3 the rear, and the drive test relies
 * on it.
 */
#include "platform/vehicle/vehicle_tuning.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace stunt::platform {

std::string VehicleTuning::Problem() const {
    auto finite = [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    // The names are the field names, so the message tells a content author which value to correct.
    const std::initializer_list<std::pair<const char*, float>> positive = {
        {"mass", mass},
        {"engineForce", engineForce},
        {"topSpeed", topSpeed},
        {"wheelRadius", wheelRadius},
        {"suspensionRestLength", suspensionRestLength},
        {"suspensionStiffness", suspensionStiffness},
        {"maxSuspensionTravel", maxSuspensionTravel},
        {"grip", grip},
        {"steerSpeed", steerSpeed},
    };
    for (const auto& [name, value] : positive) {
        // The isfinite test is needed because NaN <= 0 is false, so a NaN would pass the
        // comparison alone.
        if (!std::isfinite(value) || value <= 0) return std::string(name) + " must be above 0";
    }
    const std::initializer_list<std::pair<const char*, float>> non_negative = {
        {"reverseForce", reverseForce},
        {"brakeForce", brakeForce},
        {"handbrakeForce", handbrakeForce},
        {"reverseTopSpeed", reverseTopSpeed},
        {"engineStartDelay", engineStartDelay},
        {"maxSteerAngle", maxSteerAngle},
        {"steerAngleAtTopSpeed", steerAngleAtTopSpeed},
        {"dampingCompression", dampingCompression},
        {"dampingRelaxation", dampingRelaxation},
        {"rollInfluence", rollInfluence},
        {"halfTrack", halfTrack},
    };
    for (const auto& [name, value] : non_negative) {
        if (!std::isfinite(value) || value < 0) return std::string(name) + " must not be negative";
    }
    // The loop above has already refused NaN and negative angles, so what passes here lies from 0
    // up to, but not including, 80.
    if (maxSteerAngle >= 80) return "maxSteerAngle must be below 80";
    if (!finite(chassisSize) || chassisSize.x <= 0 || chassisSize.y <= 0 || chassisSize.z <= 0)
        return "chassisSize must be above 0";
    if (!finite(chassisCenter) || !finite(centerOfMass)) return "chassis offsets must be finite";
    // Equal axle positions are refused too, as the wheelbase would be zero.
    if (!std::isfinite(axleFront) || !std::isfinite(axleRear) || !std::isfinite(wheelHeight) ||
        axleFront <= axleRear)
        return "the front axle must be ahead of the rear axle";
    return {};
}

std::vector<WheelSetup> VehicleTuning::Wheels() const {
    std::vector<WheelSetup> wheels;
    for (int i = 0; i < 4; ++i) {
        WheelSetup w;
        const bool front = i < 2;
        // Even indices are left (negative x), odd ones right: with the default values wheel 0
        // connects at (-0.8, 0.3, 1.35) and wheel 3 at (0.8, 0.3, -1.3).
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        w.connection = {side * halfTrack, wheelHeight, front ? axleFront : axleRear};
        w.radius = wheelRadius;
        w.suspensionRestLength = suspensionRestLength;
        w.suspensionStiffness = suspensionStiffness;
        w.dampingCompression = dampingCompression;
        w.dampingRelaxation = dampingRelaxation;
        w.frictionSlip = grip;
        w.rollInfluence = rollInfluence;
        w.maxSuspensionTravel = maxSuspensionTravel;
        // Grows with the mass so that a heavier vehicle gets a higher limit; 1200 kg gives 48000
        // per wheel.
        w.maxSuspensionForce = mass * 40.0f;
        w.front = front;
        wheels.push_back(w);
    }
    return wheels;
}

bool VehicleTuning::Driven(std::size_t wheel) const {
    switch (drive) {
        case DriveType::FrontWheels:
            return wheel < 2;
        case DriveType::RearWheels:
            return wheel >= 2;
        case DriveType::AllWheels:
            return wheel < 4;
    }
    // Reached only when drive holds a value outside the enumerators; no wheel is driven then.
    return false;
}

}  // namespace stunt::platform
