// The automation commands that drive the player's vehicle, and what its volumes touch.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/automation_reply.h"
#include "app/object_path.h"
#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::app {
namespace {

using nlohmann::json;
using reply::Fail;
using reply::Ok;
using reply::ToJson;

// The limits of Teleport, repeated as numbers in its error text. Near 1000000 neighbouring floats
// lie 0.0625 apart, so positions there are kept to about that step.
constexpr double kMaxCoordinate = 1000000;  // metres
constexpr double kMaxYaw = 3600;            // degrees

// The common answer of the commands that act on the vehicle, read after the change.
json VehicleState(platform::VehicleController& car) {
    json state = Ok();
    state["path"] = ObjectPath(car.gameObject());
    state["position"] = ToJson(car.transform().position());
    state["euler"] = ToJson(car.transform().eulerAngles());
    state["speed"] = reply::Num(car.speed());
    state["externalInput"] = car.externalInput;
    return state;
}

// Hands the inputs back from a running autopilot, so that the script's own inputs count. A
// disabled one runs no steps of its own: its owner (the bot) asks it and drives by script.
void StopAutopilot(platform::VehicleController& car) {
    // The component may be absent, and an idle autopilot has nothing to give back, so both are
    // left alone.
    auto* autopilot = car.gameObject().GetComponent<platform::Autopilot>();
    if (autopilot && autopilot->enabled() && autopilot->state() != platform::Autopilot::State::Idle)
        autopilot->Release();
}

}  // namespace

// The player's own vehicle comes first; without a level script, a player or a controller on it,
// any controller in the engine will do. The result can be null, so each caller checks it, and it
// is looked up anew for every command because no pointer is kept.
platform::VehicleController* Automation::FindVehicle() {
    if (game::MainScript* main = game::MainScript::Instance()) {
        if (main->Player) {
            if (auto* car = main->Player->GetComponent<platform::VehicleController>()) return car;
        }
    }
    return engine_.FindObjectOfType<platform::VehicleController>();
}

// Two forms share the command: four inputs, or "off". Inputs given here keep externalInput set
// until "drive off" clears it.
Automation::Reply Automation::Drive(const CommandArgs& args) {
    platform::VehicleController* car = FindVehicle();
    if (args.size() == 2 && args.word(1) == "off") {
        if (!car) return Fail("drive: no vehicle");
        StopAutopilot(*car);
        // Cleared before external input is switched off, so no throttle or steering from the
        // script stays behind on the vehicle.
        car->throttleInput = car->steerInput = car->brakeInput = car->handbrakeInput = 0;
        car->externalInput = false;
        return VehicleState(*car);
    }
    if (args.size() != 5) return Fail("usage: drive THROTTLE STEER BRAKE HANDBRAKE | drive off");
    // All four are parsed before any is applied, so one bad number leaves the vehicle as it was.
    auto throttle = ParseNumber(args.word(1), 0, 1);
    auto steer = ParseNumber(args.word(2), -1, 1);
    auto brake = ParseNumber(args.word(3), 0, 1);
    auto handbrake = ParseNumber(args.word(4), 0, 1);
    if (!throttle || !steer || !brake || !handbrake)
        return Fail("drive: THROTTLE, BRAKE, HANDBRAKE from 0 to 1 and STEER from -1 to 1");
    if (!car) return Fail("drive: no vehicle");
    ApplyDrive(*car, *throttle, *steer, *brake, *handbrake);
    return VehicleState(*car);
}

// The same control for callers in code, with Drive's ranges and a plain false in place of an error
// text. False covers both an input out of range and a missing vehicle, and in either case nothing
// is changed.
bool Automation::SetDrive(double throttle, double steer, double brake, double handbrake) {
    auto within = [](double value, double low, double high) {
        // NaN and infinities are refused by isfinite.
        return std::isfinite(value) && value >= low && value <= high;
    };
    if (!within(throttle, 0, 1) || !within(steer, -1, 1) || !within(brake, 0, 1) ||
        !within(handbrake, 0, 1))
        return false;
    platform::VehicleController* car = FindVehicle();
    if (!car) return false;
    ApplyDrive(*car, throttle, steer, brake, handbrake);
    return true;
}

// Shared by Drive and SetDrive, which have checked the ranges; nothing is clamped here. The
// autopilot is stopped before the inputs are written, so whatever its release does to them is
// overwritten.
void Automation::ApplyDrive(platform::VehicleController& car, double throttle, double steer,
                            double brake, double handbrake) {
    StopAutopilot(car);
    car.externalInput = true;
    car.throttleInput = static_cast<float>(throttle);
    car.steerInput = static_cast<float>(steer);
    car.brakeInput = static_cast<float>(brake);
    car.handbrakeInput = static_cast<float>(handbrake);
}

Automation::Reply Automation::AutopilotSwitch(const CommandArgs& args) {
    // A wrong number of words and an unknown word both become nullopt and get the same usage text.
    auto on = args.size() == 2 ? ParseSwitch(args.word(1)) : std::nullopt;
    if (!on) return Fail("usage: autopilot on|off");
    platform::VehicleController* car = FindVehicle();
    if (!car) return Fail("autopilot: no vehicle");
    auto* autopilot = car->gameObject().GetComponent<platform::Autopilot>();
    if (*on) {
        // Switching on needs both the component and a route with points. Switching off succeeds
        // even without an autopilot.
        if (!autopilot || autopilot->route.empty()) return Fail("no route");
        autopilot->Drive();
    } else if (autopilot) {
        autopilot->Release();
    }
    Reply reply = VehicleState(*car);
    // Repeats the switch that was asked for; it is not read from the autopilot.
    reply["autopilot"] = *on;
    return reply;
}

// Every argument and the vehicle are checked before anything moves, so a failed teleport has no
// effect.
Automation::Reply Automation::Teleport(const CommandArgs& args) {
    if (args.size() != 5) return Fail("usage: teleport X Y Z YAW");
    auto x = ParseNumber(args.word(1), -kMaxCoordinate, kMaxCoordinate);
    auto y = ParseNumber(args.word(2), -kMaxCoordinate, kMaxCoordinate);
    auto z = ParseNumber(args.word(3), -kMaxCoordinate, kMaxCoordinate);
    auto yaw = ParseNumber(args.word(4), -kMaxYaw, kMaxYaw);
    if (!x || !y || !z || !yaw)
        return Fail("teleport: X, Y, Z within 1000000 m and YAW within 3600 degrees");
    platform::VehicleController* car = FindVehicle();
    if (!car) return Fail("teleport: no vehicle");
    platform::Transform& t = car->transform();
    t.SetPosition({static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)});
    // Pitch and roll are set to 0, so a car that lay on its roof arrives upright, turned only by
    // the yaw.
    t.SetEulerAngles({0, static_cast<float>(*yaw), 0});
    // Without this the car would go on from the new place with its old speed and spin. The body is
    // optional.
    if (platform::Rigidbody* body = car->rigid()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return VehicleState(*car);
}

Automation::Reply Automation::Touching(const CommandArgs& args) {
    // The whole rest of the line is the path, because object names may contain spaces.
    std::string_view path = args.Rest(1);
    if (path.empty()) return Fail("usage: touching PATH");
    platform::GameObject* object = ResolveObjectPath(engine_, path);
    if (!object) return Fail("touching: no object " + Shown(path));
    std::vector<std::string> volumes;
    for (platform::Collider* other : TouchedVolumes(engine_, *object))
        volumes.push_back(ObjectPath(other->gameObject()));
    // std::unique removes only neighbouring duplicates, so the sort has to come first: B, A, B
    // becomes A, B, B and then A, B. Duplicates arise when several colliders share an object or a
    // path, and the order also keeps answers comparable.
    std::sort(volumes.begin(), volumes.end());
    volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
    Reply reply = Ok();
    reply["path"] = ObjectPath(*object);
    reply["volumes"] = std::move(volumes);
    return reply;
}

}  // namespace stunt::app
