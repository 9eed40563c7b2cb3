/*
 * Turns driver input into wheel forces and shows the result on the models. Each fixed step reads
 * the inputs, clamps them, picks the body's drag and hands engine force, brake and steering for
 * four wheels to the physics world. Each frame copies the simulated wheel poses to the models and
 * sets the engine sound. OnCreate must accept the tuning first, or both steps do nothing. The
 * physics vehicle is created by the first Drive that finds a world and a body, and removed in
 * OnDisable.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace stunt::platform {

namespace {

constexpr float kMpsToKmh = 3.6f;
constexpr float kDragBrakeZone = 0.5f;
constexpr float kDragCoasting = 1.0f;
constexpr float kDragDefault = 0.05f;

// NaN and infinity become 0 rather than the nearest bound, so a broken input reads as no input.
float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

// Lands exactly on the target when it is within one step, which keeps the value from swinging
// around it.
float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// ---------------------------------------------------------------- settings

void VehicleControllerSettings::SetAutoBraking(bool on) {
    // The switch is not stored here; without an installed hook the call has no effect.
    if (setAutoBraking) setAutoBraking(on);
}

void VehicleControllerSettings::ResetPanelSettings() {
    SetAutoBraking(true);
}

// Creates the settings on first use and hands them to the engine, so later calls for that engine
// get the same object.
VehicleControllerSettings& VehicleControllerSettings::Of(Engine& engine) {
    if (auto* settings = engine.Get<VehicleControllerSettings>()) return *settings;
    return engine.Set<VehicleControllerSettings>(std::make_unique<VehicleControllerSettings>());
}

DrivingControls MapMobileInput(const VehicleControllerSettings& settings, float device_tilt) {
    const MobileControls& m = settings.mobile;
    DrivingControls out;
    out.throttle = m.gas ? 1.0f : 0.0f;
    out.brake = m.brake ? 1.0f : 0.0f;
    out.handbrake = m.handbrake ? 1.0f : 0.0f;
    switch (settings.mobileInputScheme) {
        case MobileInputScheme::TouchScreen:
            // Holding both sides cancels out to 0.
            out.steering = (m.right ? 1.0f : 0.0f) - (m.left ? 1.0f : 0.0f);
            break;
        case MobileInputScheme::SteeringWheel: {
            const float lock =
                settings.steeringWheelLockAngle > 0 ? settings.steeringWheelLockAngle : 1.0f;
            // With a lock of 90, a wheel angle of 45 steers 0.5 and anything from 90 up steers 1.
            // A lock of zero or less was replaced by 1 above to keep the division valid.
            out.steering = Clamp(m.wheelAngle / lock, -1, 1);
            break;
        }
        case MobileInputScheme::Gyro:
            out.steering = Clamp(device_tilt * settings.tiltSensitivity, -1, 1);
            break;
    }
    return out;
}

// ---------------------------------------------------------------- controller

void VehicleController::OnCreate() {
    const float saved = engine().preferences().GetFloat("Sound", 0.0f);
    engineSoundVolume = Clamp(saved, 0, 1);

    const std::string problem = tuning.Problem();
    // A rejected tuning leaves body_ unset and keeps FixedUpdate and Update from running their
    // work.
    tuning_ok_ = problem.empty();
    if (!tuning_ok_) {
        engine().log().Error("Vehicle '" + gameObject().name() + "': tuning rejected: " + problem);
        return;
    }
    // Trigger colliders do not count as a chassis, so an object with only triggers still gets the
    // box.
    bool has_chassis = false;
    for (Collider* c : gameObject().GetComponents<Collider>())
        has_chassis = has_chassis || !c->isTrigger;
    if (!has_chassis) {
        gameObject().AddComponent<BoxCollider>([&](BoxCollider& box) {
            box.size = tuning.chassisSize;
            box.center = tuning.chassisCenter;
        });
    }
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) rb = &gameObject().AddComponent<Rigidbody>();
    rb->SetMass(tuning.mass);
    rb->SetCenterOfMass(tuning.centerOfMass);
    rb->SetDrag(kDragDefault);
    body_ = rb;
}

void VehicleController::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(engine()); world && vehicle_)
        world->RemoveVehicle(vehicle_);
    // Zero means no vehicle; the next Drive then adds a new one.
    vehicle_ = 0;
}

bool VehicleController::ready() const {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    return world && vehicle_ && world->HasVehicle(vehicle_);
}

// Puts the vehicle on the surface below the pose, or at the pose itself when the ray hits nothing,
// and clears its motion.
void VehicleController::PlaceAtRest(const Vec3& position, const Quat& rotation) {
    constexpr float kReachBelow = 10.0f;  // metres under the pose searched for a surface
    constexpr float kClearance = 0.02f;   // so that the tyres start just off the surface
    Rigidbody* rb = body_.get();
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    Vec3 at = position;
    if (world && rb && rb->inWorld()) {
        // Straight down from the roof's height: whatever lies between the pose and its roof
        // would hold the vehicle anyway, and a road the pose sank into is found from above.
        const float roof = tuning.chassisCenter.y + tuning.chassisSize.y * 0.5f;
        // Height of the origin above the ground with the springs at rest length: rest length 0.3,
        // radius 0.35 and wheel height 0.1 give 0.55, and the clearance makes it 0.57.
        const float hang = tuning.suspensionRestLength + tuning.wheelRadius - tuning.wheelHeight;
        RaycastHit hit;
        if (world->Raycast(position + Vec3::Up() * roof, Vec3::Up() * -1.0f, roof + kReachBelow,
                           &hit, kAllLayers, false, rb))
            at = hit.point + rotation * Vec3::Up() * (hang + kClearance);
    }
    transform().SetPositionAndRotation(at, rotation);
    if (rb) {
        // Without this the speed and spin from before the move would carry on at the new place.
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    steer_angle_ = 0;
    if (world && vehicle_) world->ResetWheels(vehicle_);
}

void VehicleController::StartEngineDelayed() {
    // A scheduled call: it still runs if the vehicle is hidden meanwhile.
    Invoke([this] { engineRunning = true; }, tuning.engineStartDelay);
}

float VehicleController::speed() const {
    Rigidbody* rb = body_.get();
    return rb ? rb->velocity().Length() * kMpsToKmh : 0.0f;
}

float VehicleController::impactSpeed() const {
    Rigidbody* rb = body_.get();
    return rb ? rb->velocityBeforeContacts().Length() * kMpsToKmh : 0.0f;
}

// Signed: negative while rolling backwards, and blind to sideways sliding. Drive relies on the
// sign to change gear.
float VehicleController::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    return rb ? Dot(rb->velocity(), transform().forward()) * kMpsToKmh : 0.0f;
}

std::optional<WheelState> VehicleController::wheel(std::size_t index) const {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    return world && vehicle_ ? world->Wheel(vehicle_, index) : std::nullopt;
}

// One touching wheel is enough; without a physics vehicle the answer is false.
bool VehicleController::grounded() const {
    for (std::size_t i = 0; i < 4; ++i) {
        if (auto w = wheel(i); w && w->grounded) return true;
    }
    return false;
}

void VehicleController::ReadInput() {
    // The input fields then keep what another component, such as Autopilot, wrote into them.
    if (externalInput) return;
    VehicleControllerSettings& settings = VehicleControllerSettings::Of(engine());
    Input& input = engine().input();
    switch (settings.controllerType) {
        case ControllerType::Keyboard: {
            const DrivingControls& d = input.driving();
            auto key = [&](Key a, Key b) {
                return input.GetKey(a) || input.GetKey(b) ? 1.0f : 0.0f;
            };
            throttleInput = std::max(d.throttle, key(Key::W, Key::Up));
            brakeInput = std::max(d.brake, key(Key::S, Key::Down));
            handbrakeInput = std::max(d.handbrake, key(Key::Space, Key::Space));
            const float keys = key(Key::D, Key::Right) - key(Key::A, Key::Left);
            // Keys win over analogue steering, but opposite keys cancel to 0 and let the analogue
            // value through.
            steerInput = keys != 0 ? keys : d.steering;
            break;
        }
        case ControllerType::Mobile: {
            const DrivingControls d = MapMobileInput(settings, input.tilt());
            throttleInput = d.throttle;
            brakeInput = d.brake;
            handbrakeInput = d.handbrake;
            steerInput = d.steering;
            break;
        }
        case ControllerType::Custom:
            break;
    }
}

// The brake zone outranks coasting. Coasting drag needs a wheel on the ground, so a jump with the
// throttle released keeps the low default drag. The gear tested here is the one left by the
// previous step, because Drive changes it later.
void VehicleController::ApplyDragRule() {
    Rigidbody* rb = body_.get();
    if (!rb) return;
    const auto& in_zone = VehicleControllerSettings::Of(engine()).inBrakeZone;
    float drag = kDragDefault;
    if (in_zone && in_zone()) {
        drag = kDragBrakeZone;
    } else if (direction_ == 1 && throttleInput <= 0.1f && speed() > 0.5f && grounded()) {
        drag = kDragCoasting;
    }
    rb->SetDrag(drag);
}

void VehicleController::Drive(float dt) {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    Rigidbody* rb = body_.get();
    if (!world || !rb) return;
    // Also covers a handle whose vehicle the world no longer has.
    if (!vehicle_ || !world->HasVehicle(vehicle_)) {
        vehicle_ = world->AddVehicle(*rb, tuning.Wheels());
        if (!vehicle_) return;
    }
    // The sign decides the gear change below: at 5 km/h forwards the brake pedal still brakes, and
    // only under 1 km/h does it select reverse.
    const float along = forwardSpeed();
    const float kmh = std::fabs(along);

    // Gears: braking at a standstill selects reverse; throttle selects forward again.
    if (direction_ == 1 && brakeInput > 0.1f && throttleInput < 0.1f && along < 1.0f) {
        direction_ = -1;
    } else if (direction_ == -1 && throttleInput > 0.1f && along > -1.0f) {
        direction_ = 1;
    }
    // The pedals swap roles in reverse: brake drives backwards and throttle slows the vehicle.
    const float pedal = direction_ == 1 ? throttleInput : brakeInput;
    const float stop_pedal = direction_ == 1 ? brakeInput : throttleInput;
    const float limit = direction_ == 1 ? tuning.topSpeed : tuning.reverseTopSpeed;
    // Full force up to 90% of the limit, none at the limit.
    const float limiter = limit > 0 ? Clamp((limit - kmh) / (0.1f * limit), 0, 1) : 0.0f;
    // At 95 km/h with a limit of 100 the limiter is 0.5, so a full pedal gives half the force. A
    // stopped engine gives none, while brakes and steering still work.
    const float force =
        engineRunning
            ? pedal * limiter * (direction_ == 1 ? tuning.engineForce : -tuning.reverseForce)
            : 0.0f;
    // The force is shared among the driven wheels: 4000 over two wheels gives 2000 each.
    int driven = 0;
    for (std::size_t i = 0; i < 4; ++i)
        driven += tuning.Driven(i) ? 1 : 0;

    const float speed_share = Clamp(kmh / tuning.topSpeed, 0, 1);
    // The steering range changes with speed: from 35 degrees at rest to 10 at top speed, half
    // speed allows 22.5.
    const float max_angle = Lerp(tuning.maxSteerAngle, tuning.steerAngleAtTopSpeed, speed_share);
    // The wheels turn at a limited rate: steerSpeed 2, a maximum of 35 degrees and a 0.02 s step
    // allow 1.4 degrees per step.
    steer_angle_ = MoveTowards(steer_angle_, steerInput * max_angle,
                               tuning.steerSpeed * tuning.maxSteerAngle * dt);
    for (std::size_t i = 0; i < 4; ++i) {
        // Wheels 0 and 1 are the front pair and steer; 2 and 3 are the rear pair and take the
        // handbrake. The stronger of the two brakes applies, not their sum.
        const bool rear = i >= 2;
        float brake = stop_pedal * tuning.brakeForce;
        if (rear) brake = std::max(brake, handbrakeInput * tuning.handbrakeForce);
        const float engine_force = tuning.Driven(i) && driven > 0 ? force / driven : 0.0f;
        world->SetWheelControls(vehicle_, i, engine_force, brake, rear ? 0.0f : steer_angle_);
    }
}

void VehicleController::FixedUpdate() {
    if (!tuning_ok_) return;
    ReadInput();
    // Clamped after reading, so values written from outside are bounded as well before the drag
    // rule and Drive use them.
    throttleInput = Clamp(throttleInput, 0, 1);
    brakeInput = Clamp(brakeInput, 0, 1);
    handbrakeInput = Clamp(handbrakeInput, 0, 1);
    steerInput = Clamp(steerInput, -1, 1);
    ApplyDragRule();
    Drive(engine().time().fixedDeltaTime());
}

void VehicleController::Update() {
    if (!tuning_ok_) return;
    for (std::size_t i = 0; i < wheelModels.size(); ++i) {
        GameObject* model = wheelModels[i].get();
        if (!model) continue;
        // Without a wheel state the model keeps its last pose.
        if (auto w = wheel(i)) model->transform().SetPositionAndRotation(w->position, w->rotation);
    }
    for (const ExtraWheel& extra : extraWheels) {
        // Even wheel indices are left and odd ones right, so the right side pairs wheels 1 and 3.
        const std::size_t side = extra.right ? 1 : 0;
        const auto front = wheel(side), rear = wheel(2 + side);
        // An extra wheel sits between the rear wheel (along 0) and the front one (along 1), and
        // copies the rear rotation so that it does not steer.
        if (extra.model && front && rear)
            extra.model->transform().SetPositionAndRotation(
                Lerp(rear->position, front->position, extra.along), rear->rotation);
    }
    if (auto* sound = gameObject().GetComponent<AudioSource>()) {
        sound->volume = engineRunning ? engineSoundVolume : 0.0f;
        // Pitch is 0.7 at rest, 1.2 at half the top speed and 1.7 at top speed, and stops rising
        // at 1.9.
        sound->pitch = 0.7f + Clamp(speed() / tuning.topSpeed, 0, 1.2f);
    }
}

}  // namespace stunt::platform
