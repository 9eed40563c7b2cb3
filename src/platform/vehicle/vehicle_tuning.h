#pragma once

#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/scene/math.h"

namespace stunt::platform {

enum class DriveType { FrontWheels, RearWheels, AllWheels };

// Everything that makes one vehicle drive unlike another: one set per vehicle, as data.
// Lengths in metres in the vehicle object's local space (+Z forward, +Y up), forces in newtons,
// speeds in km/h, angles in degrees.
struct VehicleTuning {
    // Body.
    float mass = 1200.0f;
    Vec3 chassisSize{1.8f, 0.6f, 4.0f};  // box collider added when the vehicle has none
    Vec3 chassisCenter{0, 0.5f, 0};
    Vec3 centerOfMass{0, 0.2f, 0};  // low, so that it does not roll over in bends

    // Engine and brakes.
    DriveType drive = DriveType::RearWheels;
    float engineForce = 7000.0f;  // at full throttle, shared by the driven wheels
    float reverseForce = 2000.0f;
    float brakeForce = 60.0f;       // per wheel at full brake
    float handbrakeForce = 120.0f;  // per rear wheel at full handbrake
    float topSpeed = 160.0f;        // km/h
    float reverseTopSpeed = 30.0f;  // km/h
    float engineStartDelay = 1.0f;  // seconds of game time

    // Steering.
    float maxSteerAngle = 35.0f;
    float steerAngleAtTopSpeed = 8.0f;  // steering narrows with speed
    float steerSpeed = 4.0f;            // how fast the wheels turn to the input (per second)

    // Wheels and suspension.
    float wheelRadius = 0.36f;
    float axleFront = 1.35f;   // z of the front axle
    float axleRear = -1.3f;    // z of the rear axle
    float halfTrack = 0.8f;    // x of the wheels
    float wheelHeight = 0.3f;  // y where the suspension meets the chassis
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 28.0f;
    float dampingCompression = 2.4f;
    float dampingRelaxation = 3.4f;
    float maxSuspensionTravel = 0.3f;
    float grip = 2.2f;  // tyre friction slip
    float rollInfluence = 0.08f;

    // Why the set cannot drive, or empty when it can. Content files come through here.
    std::string Problem() const;
    // The four wheels: front left, front right, rear left, rear right.
    std::vector<WheelSetup> Wheels() const;
    bool Driven(std::size_t wheel) const;
};

}  // namespace stunt::platform
