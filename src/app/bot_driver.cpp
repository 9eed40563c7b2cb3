/*
 * Drives one loaded level from its countdown to its end, with one decision per frame. Run waits
 * for the level clock, turns off the autopilot's own updates and then loops: look for an end,
 * notice a new checkpoint, let the autopilot set the car's inputs, send them as a command when
 * they changed, run one frame. Ended reads the result from the game's state and screens, and the
 * loop turns it into a LevelOutcome. Time advances only through the script.
 */
#include "app/bot_driver.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "app/bot_script.h"
#include "app/object_path.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::app {
namespace {

using game::DataStorage;
using game::MainScript;
using game::TimeSystem;

constexpr double kStartTimeoutSeconds = 30;
// Past the clock's whole grant the game itself ends the run; this much later the bot gives up.
constexpr float kOverrunSeconds = 30;

struct Inputs {
    float throttle, steer, brake, handbrake;
};

Inputs Read(const platform::VehicleController& car) {
    return {car.throttleInput, car.steerInput, car.brakeInput, car.handbrakeInput};
}

// Bit for bit: -0 and 0 are different inputs to replay.
bool Same(const Inputs& a, const Inputs& b) {
    // As floats, -0 equals 0, but their bits are 0x80000000 and 0. Comparing bits also makes a NaN
    // equal to itself, so it would not count as a change on every frame.
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return bits(a.throttle) == bits(b.throttle) && bits(a.steer) == bits(b.steer) &&
           bits(a.brake) == bits(b.brake) && bits(a.handbrake) == bits(b.handbrake);
}

bool Active(const platform::Ref<platform::GameObject>& object) {
    return object && object->activeInHierarchy();
}

// `screen` is a pointer to member, so one constant table works with whichever UI object the
// current run has. `decline` is the path of the closing button below that screen.
struct Offer {
    platform::Ref<platform::GameObject> game::UIObj::*screen;
    const char* failure;
    const char* decline;
};
constexpr Offer kOffers[] = {
    {&game::UIObj::WatchVideoScreen, "time up", "WatchVideoClose"},
    {&game::UIObj::ReSpawnByVideoScreen, "fell", "RespawnWatchVideoClose"},
    {&game::UIObj::HealthVideo, "wrecked", "ReHealthWatchVideoClose"},
};
// In the order of the fail screen's hints.
constexpr const char* kFailHints[] = {"time up", "wrecked", "fell"};

}  // namespace

bool LevelDriver::WaitForStart() {
    // The starting countdown ends in the clock running.
    const long frames = script_.FramesFor(kStartTimeoutSeconds);
    // The clock is tested before each frame, so a level already running costs no frames here.
    for (long frame = 0; frame < frames; ++frame) {
        if (TimeSystem::check) return true;
        script_.Frames(1);
    }
    return false;
}

LevelOutcome LevelDriver::Run() {
    LevelOutcome outcome;
    // An empty failure means complete. The clock and the respawns are read at the moment of the
    // call, so it belongs at the very end of a run; without a MainScript the respawns stay 0.
    auto finish = [&](std::string failure) {
        outcome.complete = failure.empty();
        outcome.failure = std::move(failure);
        outcome.seconds_used = TimeSystem::timeConsumed();
        if (MainScript* main = MainScript::Instance()) outcome.respawns = main->respawnsUsed();
        return outcome;
    };
    MainScript* main = MainScript::Instance();
    if (!main) return finish("no level run");
    if (!WaitForStart()) return finish("the level did not start");
    if (start_late_ > 0) script_.Frames(script_.FramesFor(start_late_));
    platform::Ref<platform::VehicleController> car(main->PlayerController());
    auto* pilot = car ? car->gameObject().GetComponent<platform::Autopilot>() : nullptr;
    if (!pilot || pilot->route.empty()) return finish("no route");
    const std::string car_path = ObjectPath(car->gameObject());
    // Decided here, once per frame, rather than on the engine's fixed steps.
    pilot->SetEnabled(false);
    pilot->Drive();
    if (hooks_.started) hooks_.started();

    // Starts from the present checkpoint, so the starting one is not taken for a newly reached
    // one.
    platform::Ref<platform::GameObject> checkpoint = main->PreviousCheckPoint;
    // Makes the first frame send its inputs even when the autopilot left them unchanged.
    bool first = true;
    for (long frame = 0;; ++frame) {
        // Fetched again on each pass, because the frame just run may have ended the level run or
        // removed the car.
        main = MainScript::Instance();
        if (!main || !car) return finish("the level run went away");
        if (hooks_.frame) hooks_.frame();
        if (std::optional<std::string> end = Ended()) {
            script_.Check("get " + car_path);
            return finish(*end);
        }
        if (main->PreviousCheckPoint != checkpoint) {
            checkpoint = main->PreviousCheckPoint;
            CheckpointReached();
        }
        // Read afresh instead of kept from the last pass, so the comparison is with what the car
        // holds now.
        const Inputs before = Read(*car);
        pilot->FixedUpdate();
        const Inputs now = Read(*car);
        if (first || !Same(before, now))
            script_.Drive(now.throttle, now.steer, now.brake, now.handbrake);
        first = false;
        // With a TotalTime of 120 s the limit is 150 s, or 9000 frames at 60 per second. TotalTime
        // is read on every pass, so a changed grant moves the limit.
        if (frame > script_.FramesFor(TimeSystem::TotalTime + kOverrunSeconds))
            return finish("stuck");
        script_.Frames(1);
    }
}

std::optional<std::string> LevelDriver::Ended() {
    // An empty string inside the optional means complete, unlike nullopt, which lets the run go
    // on. Tested first, so completion wins over any screen that is also showing.
    if (DataStorage::level_complete) return std::string();
    MainScript* main = MainScript::Instance();
    const game::UIObj& ui = main->CanvasObj;
    for (const Offer& offer : kOffers) {
        const auto& screen = ui.*offer.screen;
        if (!Active(screen)) continue;
        script_.Do("tap " + ObjectPath(*screen) + "/" + offer.decline);
        return std::string(offer.failure);
    }
    if (Active(ui.LevelFailScreen)) {
        // The hints and kFailHints share an index: an active hint 1 gives "wrecked". With no hint
        // active the plain "failed" below is used.
        for (std::size_t i = 0; i < ui.failGuid.size(); ++i) {
            if (Active(ui.failGuid[i])) return std::string(kFailHints[i]);
        }
        return std::string("failed");
    }
    return std::nullopt;
}

void LevelDriver::CheckpointReached() {
    script_.Check("static TimeSystem.time");
}

}  // namespace stunt::app
