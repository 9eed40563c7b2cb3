/*
 * Plays one level under the autopilot, from loading its file to a verdict on the run. Drive sets
 * up an engine and a game on the given profile; DriveOnGame then opens the level in that profile,
 * walks the menus to it and lets a LevelDriver play it. The driver's two callbacks feed a
 * DriveWatch, which records the elements met and, for a respawn case, puts the vehicle back once
 * and tests the spot. The watch writes into the same DriveResult that DriveOnGame completes with
 * the driver's outcome. Errors on the way become the result's failure text.
 */
#include "app/drive_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/bot_command.h"
#include "app/bot_driver.h"
#include "app/bot_menus.h"
#include "app/bot_script.h"
#include "app/element_watch.h"
#include "content/content_paths.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;
using game::DataStorage;
using game::MainScript;
using game::TimeSystem;
using platform::GameObject;
using platform::Vec3;

constexpr int kFirstStuntIndex = 10;
// Room a respawned vehicle needs straight ahead to get going, beyond its own front.
constexpr float kRoomAhead = 10.0f;
// Steeper than this (the normal's upward part below it) is a wall, not a road or a ramp.
constexpr float kWallNormalUp = 0.7f;
// A respawn pose turned further than this from the route's heading faces the wrong way.
constexpr float kMostOffRoute = 60.0f;
// Game seconds after a respawn by which the vehicle stands on its wheels.
constexpr double kSettleSeconds = 1.5;
constexpr float kMostDrop = 1.0f;  // metres it may sink meanwhile (springs, a sloped road)

// Turns a level index into the mode and the number counted from 1 that the menus use. Index 9
// becomes mode 1, level 10; index 10 becomes mode 0, level 1.
BotLevel Shown(int index) {
    return index >= kFirstStuntIndex ? BotLevel{0, index - kFirstStuntIndex + 1}
                                     : BotLevel{1, index + 1};
}

// A profile on which the level, its world and the vehicle are open: the second mode opens at
// the level after the last one completed, so that is where it stands.
void OpenEverything(BotScript& script, const DriveCase& drive) {
    const BotLevel level = Shown(drive.level);
    // For index 4, which is mode 1, level 5, Level2 is set to 4; for a level of mode 0 it is set
    // to 9.
    for (const std::string& line :
         {std::string("pref set Level int 19"), std::string("pref set Mode2Availability int 1"),
          fmt::format("pref set Level2 int {}", level.mode == 1 ? level.level - 1 : 9),
          fmt::format("pref set CurrentMode int {}", level.mode),
          fmt::format("pref set {} int 1", DataStorage::VehicleKey(drive.vehicle))}) {
        if (!Succeeded(script.Do(line))) throw BotStop("could not open the level: " + line);
    }
}

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Compares headings only, since height is dropped from both vectors. The clamp keeps a rounding
// error just past 1 from making acos return NaN. A vector with no horizontal length has no heading
// and gives 0, so it never counts as off the route.
float DegreesBetween(Vec3 a, Vec3 b) {
    a = Flat(a);
    b = Flat(b);
    const float la = a.Length(), lb = b.Length();
    if (la <= 0 || lb <= 0) return 0;
    return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0f, 1.0f)) * platform::kRadToDeg;
}

// One drive on the started level: watches the elements and, for a respawn, puts the vehicle
// back at the point once the drive has reached it, as the game does after a fall, and checks
// the room it has there.
class DriveWatch {
  public:
    // The watch keeps references to all five arguments, so each must outlive it.
    DriveWatch(platform::Engine& engine, BotScript& script, const content::Level& level,
               const DriveCase& drive, DriveResult& result)
        : engine_(engine), script_(script), level_(level), drive_(drive), result_(result) {}

    void Started();
    void Frame();
    // The first fault the respawn check found; empty when none.
    const std::string& fault() const { return fault_; }

  private:
    platform::Ref<GameObject> RespawnPoint(MainScript& main) const;
    void Respawn(MainScript& main);
    void CheckRoom(platform::VehicleController& car);
    // Keeps the first fault only, as a later one may just be its consequence.
    void Fault(std::string what) {
        if (fault_.empty()) fault_ = std::move(what);
    }

    platform::Engine& engine_;
    BotScript& script_;
    const content::Level& level_;
    const DriveCase& drive_;
    DriveResult& result_;
    std::unique_ptr<ElementWatch> watch_;
    platform::Ref<GameObject> point_;
    platform::Ref<platform::VehicleController> car_;
    long frame_ = 0;
    // Frame raises frame_ before comparing, so -1 never matches and the settling check waits for a
    // respawn.
    long settle_frame_ = -1;
    float placed_y_ = 0;
    bool respawned_ = false;
    bool ended_ = false;
    std::string fault_;
};

// Finds the scene object for the case's respawn point, or an empty reference when there is none.
// The count k rises only on checkpoints, because the kind is tested first. With elements
// checkpoint, jump, checkpoint and from = 2, k reaches 2 at index 2, and the object's name is
// built from that index, not from k.
platform::Ref<GameObject> DriveWatch::RespawnPoint(MainScript& main) const {
    const game::LevelData& data = main.GameThings.at(static_cast<std::size_t>(drive_.level));
    if (drive_.from == 0) return data.StartingPosition;
    int k = 0;
    for (std::size_t i = 0; i < level_.elements.size(); ++i) {
        if (level_.elements[i].kind != content::ElementKind::Checkpoint || ++k != drive_.from)
            continue;
        const std::string name = content::ElementObjectName(content::ElementKind::Checkpoint, i);
        for (platform::Transform* child : data.Obj->transform().children())
            if (child->gameObject().name() == name) return &child->gameObject();
    }
    return {};
}

// Needs the running level's MainScript and player vehicle, so it must come after the level has
// started; until then Frame does nothing. A point that is not found is a fault at once, and the
// drive goes on without a respawn.
void DriveWatch::Started() {
    MainScript* main = MainScript::Instance();
    car_ = static_cast<platform::VehicleController*>(main->PlayerController());
    watch_ = std::make_unique<ElementWatch>(
        engine_, level_, *main->GameThings.at(static_cast<std::size_t>(drive_.level)).Obj, *car_);
    if (!drive_.respawn()) return;
    point_ = RespawnPoint(*main);
    if (!point_) Fault(fmt::format("respawn point {} does not exist", drive_.from));
}

void DriveWatch::Respawn(MainScript& main) {
    // Set first, so that the check makes one respawn per drive even though the point remains the
    // current one.
    respawned_ = true;
    main.ReSpawnAfterVideo();
    // The clock counts down, so the fall takes time off it and stops at zero: 25 seconds left
    // become 15, and 6 become 0.
    TimeSystem::time = std::max(TimeSystem::time - kFallSeconds, 0.0f);
    placed_y_ = car_->transform().position().y;
    // Counted in frames from the current one, so the vehicle is looked at after the same game time
    // at each frame rate. Its height is noted just above, before the springs give.
    settle_frame_ = frame_ + script_.FramesFor(kSettleSeconds);
    CheckRoom(*car_);
}

// Tests the pose right after the respawn: first the heading against the route, then the space in
// front.
void DriveWatch::CheckRoom(platform::VehicleController& car) {
    const platform::Transform& t = car.transform();
    const Vec3 ahead = Flat(t.forward());
    const auto* pilot = car.gameObject().GetComponent<platform::Autopilot>();
    // The route's direction here is the leg from the previous waypoint to the next one, so index 0
    // has none. Without an autopilot the index is 0 too, and the heading test is skipped.
    if (const std::size_t next = pilot ? pilot->nextWaypoint() : 0;
        next > 0 && next < pilot->route.size()) {
        const Vec3 leg = pilot->route[next].position - pilot->route[next - 1].position;
        const float off = DegreesBetween(ahead, leg);
        if (off > kMostOffRoute) Fault(fmt::format("faces {:.0f} degrees off the route", off));
    }
    platform::PhysicsWorld* world = platform::PhysicsWorld::Of(engine_);
    if (!world || ahead.Length() <= 0) return;
    const Vec3 from = t.TransformPoint(car.tuning.chassisCenter);
    // The ray starts at the chassis centre, so half the length is added to its reach and taken off
    // the reported distance. For a chassis 8 m long the ray is 14 m, and a hit at 9 m is a wall
    // 5.0 m ahead.
    const float front = car.tuning.chassisSize.z * 0.5f;
    platform::RaycastHit hit;
    // The vehicle's own body is passed along with the ray. A ramp at 45 degrees has a normal with
    // an upward part of about 0.71 and passes; anything steeper than about 45.6 degrees is a wall.
    if (world->Raycast(from, ahead * (1.0f / ahead.Length()), front + kRoomAhead, &hit,
                       platform::kAllLayers, false, car.rigid()) &&
        std::abs(hit.normal.y) < kWallNormalUp)
        Fault(fmt::format("faces a wall {:.1f} m ahead", hit.distance - front));
}

void DriveWatch::Frame() {
    if (!car_ || !watch_) return;
    // Looks before any respawn below, so that what the vehicle touches on this frame is counted
    // before it is moved away.
    watch_->Look();
    MainScript* main = MainScript::Instance();
    // Once the drive has the point as its respawn point (the start pose from the start).
    if (main && point_ && !respawned_ && main->PreviousCheckPoint == point_ &&
        !DataStorage::level_complete)
        Respawn(*main);
    // One look on one frame: the wheels must be on the ground, and the body no more than kMostDrop
    // below where it was placed. The height test catches a vehicle that has landed on something
    // further down.
    if (++frame_ == settle_frame_) {
        const bool sank = car_->transform().position().y < placed_y_ - kMostDrop;
        if (!car_->grounded() || sank) Fault("lands in a gap: no road under its wheels");
    }
    // The first frame of completion fixes the time left, whatever the clock does on later frames.
    // It is also the last chance to tell that the respawn point was never passed.
    if (DataStorage::level_complete && !ended_) {
        ended_ = true;
        result_.time_left = TimeSystem::time;
        if (drive_.respawn() && !respawned_)
            Fault(fmt::format("respawn point {} was never reached", drive_.from));
    }
    const std::vector<bool>& met = watch_->met();
    // Rebuilt on each frame, so the list is up to date whenever the driver stops, also on a run
    // that fails.
    result_.met.clear();
    for (std::size_t i = 0; i < met.size(); ++i)
        if (met[i]) result_.met.push_back(static_cast<int>(i));
}

// The order matters: the frame rate is set before anything runs, the profile is opened before the
// menus read it, and the watch exists before the driver that calls it. A BotStop on the way to the
// level ends the drive with its text as the failure.
DriveResult DriveOnGame(platform::Engine& engine, const DriveCase& drive,
                        const content::Level& level) {
    DriveResult result;
    BotScript script(engine, nullptr);
    script.Do("fps " + std::to_string(drive.fps));
    try {
        OpenEverything(script, drive);
        // The second mode's vehicle selection goes straight on to the level played last.
        DataStorage::current_level = drive.level;
        MenuWalker walker(engine, script, BotChoices{drive.env, drive.vehicle, false});
        walker.Reach(Shown(drive.level));
        // Reaching a level is not enough: if the menus led to another one, the result would be
        // reported for the wrong level.
        if (!(RunningLevel() == Shown(drive.level)))
            throw BotStop("the game opened level " + std::to_string(DataStorage::current_level));
    } catch (const BotStop& stop) {
        result.failure = stop.what();
        return result;
    }
    DriveWatch watch(engine, script, level, drive, result);
    LevelDriver driver(engine, script, {[&] { watch.Started(); }, [&] { watch.Frame(); }});
    const LevelOutcome outcome = driver.Run();
    // The respawn made for the check is no fall.
    const int falls = outcome.respawns - (drive.respawn() ? 1 : 0);
    // The first reason that applies is kept, with the respawn check's fault before the driver's.
    // If the point was never reached, falls is -1 and does not count as a fall.
    if (!watch.fault().empty())
        result.failure = watch.fault();
    else if (!outcome.complete)
        result.failure = outcome.failure;
    else if (falls > 0)
        result.failure = "fell and was put back";
    // Completing the level is not sufficient: a fault or a real fall makes the drive incomplete,
    // though the time left is still kept.
    result.complete = result.failure.empty();
    if (!outcome.complete) result.time_left = 0;
    return result;
}

}  // namespace

std::string DriveCase::Word() const {
    return fmt::format("{}:{}:{}:{}:{}", level, env, vehicle, fps, from);
}

std::optional<DriveCase> DriveCase::Parse(const std::string& word) {
    DriveCase c;
    char end = 0;
    // The extra %c catches trailing text: "12:0:8:144:-1" fills five fields, while
    // "12:0:8:144:-1x" fills six and is refused.
    if (std::sscanf(word.c_str(), "%d:%d:%d:%d:%d%c", &c.level, &c.env, &c.vehicle, &c.fps, &c.from,
                    &end) != 5)
        return std::nullopt;
    // No upper limit is set on the respawn point, since the number of checkpoints depends on the
    // level; DriveWatch::Started reports one that does not exist.
    if (c.level < 0 || c.level >= content::LevelFileLoader::kLevelCount || c.env < 0 || c.env > 2 ||
        c.vehicle < 0 || c.vehicle > 9 || c.fps < 1 || c.from < -1)
        return std::nullopt;
    return c;
}

nlohmann::json DriveResult::ToJson() const {
    return {{"complete", complete}, {"failure", failure}, {"timeLeft", time_left}, {"met", met}};
}

// The keys must match those of ToJson. A missing key or a value of the wrong type throws.
DriveResult DriveResult::FromJson(const nlohmann::json& json) {
    DriveResult r;
    r.complete = json.at("complete").get<bool>();
    r.failure = json.at("failure").get<std::string>();
    r.time_left = json.at("timeLeft").get<float>();
    r.met = json.at("met").get<std::vector<int>>();
    return r;
}

DriveResult Drive(const DriveCase& drive, const fs::path& profile) {
    content::LevelFile file =
        content::LevelFileLoader::Load(content::ContentDirectory(), drive.level);
    // A level file with errors ends the drive before an engine is created, and only its first
    // error is reported.
    if (!file.ok()) {
        DriveResult result;
        result.failure = "the level file has problems: " + file.errors.front();
        return result;
    }
    platform::Engine engine;
    // The engine is a local object, so it is made current before the game starts and withdrawn
    // below on both the normal and the error path, before it is destroyed.
    platform::Engine::SetCurrent(&engine);
    BotOptions options;
    DriveResult result;
    try {
        StartGame(engine, options, profile);
        result = DriveOnGame(engine, drive, file.level);
    } catch (const std::exception& error) {
        result = DriveResult{};
        result.failure = error.what();
    }
    platform::Engine::SetCurrent(nullptr);
    return result;
}

}  // namespace stunt::app
