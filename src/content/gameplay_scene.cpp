#include "content/gameplay_scene.h"
#include "content/gameplay_build.h"
#include "content/gameplay_pieces.h"
#include "content/level_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/plugins_initialization.h"
#include "ads/rate_us_control.h"
#include "ads/rewarded_video.h"
#include "analytics/analytics_initialization.h"
#include "analytics/ga_events.h"
#include "content/camera_hand_off.h"
#include "content/carrier_builder.h"
#include "content/content_paths.h"
#include "content/effect_burst.h"
#include "content/environment_assets.h"
#include "content/environment_fog.h"
#include "content/ghost_builder.h"
#include "content/level_file.h"
#include "content/track_looks.h"
#include "content/vehicle_catalog.h"
#include "content/wheel_effects.h"
#include "content/world_scenery.h"
#include "core/data_storage.h"
#include "levelrun/level_complete_ui.h"
#include "levelrun/main_script.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"
#include "platform/vehicle/arc_path_follower.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/camera_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_dashboard.h"
#include "presentation/camera_control.h"
#include "presentation/cash_increment.h"
#include "presentation/count_down.h"
#include "presentation/current_level.h"
#include "presentation/help_panel.h"
#include "presentation/resume_time.h"
#include "presentation/rotaion_debug.h"
#include "presentation/rotation2.h"
#include "presentation/rotation4.h"
#include "track/apply_force.h"
#include "track/brake_zone.h"
#include "track/check_point_controller.h"
#include "track/crash_controller.h"
#include "track/damage_control.h"
#include "track/destroy_effect.h"
#include "track/fail_controll.h"
#include "track/finish_trigger.h"
#include "track/help_collider.h"
#include "track/help_things.h"
#include "track/jump_control.h"
#include "track/parking_controller.h"
#include "track/parking_ui.h"
#include "track/ramp_mover.h"
#include "track/rb_trigger.h"
#include "track/trigger_controll.h"

namespace stunt::content {

using namespace gameplay_build;

namespace {

// Only the level about to be played gets its track; the others keep their place in the list
// (start, name, time and reward) and stay empty, as a scene load rebuilds them all anyway. A
// level choice outside the list plays a mode's first level instead, so those two are built then.
bool TrackNeeded(int index) {
    constexpr int kFirstStuntLevel = 10;
    const int chosen = game::DataStorage::current_level;
    if (chosen >= 0 && chosen < LevelFileLoader::kLevelCount) return index == chosen;
    return index == 0 || index == kFirstStuntLevel;
}

platform::MaterialPtr TrackMaterialFor(int i) {
    return std::make_shared<platform::Material>(
        std::string(kTrackMaterialNames[static_cast<std::size_t>(i)]) + "Material", "Standard");
}

// The main camera with its movers; the views switch between them.
struct CameraRig {
    GameObject& camera;
    CameraHandOff& hand_off;
    platform::ChaseCamera& chase;
    platform::CameraController& view_controller;
};

CameraRig BuildCamera(platform::Scene& scene) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>([](platform::Camera& c) { c.farClipPlane = 1000; });
    camera.AddComponent<platform::AudioSource>();
    auto& hand_off = camera.AddComponent<CameraHandOff>();  // before the movers it arbitrates
    auto& chase = camera.AddComponent<platform::ChaseCamera>();
    auto& view_controller = camera.AddComponent<platform::CameraController>(
        [](platform::CameraController& c) { c.SetEnabled(false); });  // the views switch it on
    GameObject& fixed_point = scene.CreateObject("FixedCameraPoint");
    fixed_point.AddComponent<platform::FixedCameraPoint>();
    fixed_point.AddComponent<game::RotaionDebug>();  // a marker for the authors, no behaviour
    return {camera, hand_off, chase, view_controller};
}

std::vector<Object> BuildVehicles(platform::Scene& scene, const VehicleCatalog& catalog) {
    platform::Log& log = scene.engine().log();
    if (!catalog.ok()) log.Error(catalog.error);
    for (const std::string& error : catalog.modelErrors)
        log.Error(error);
    std::vector<Object> vehicles;
    for (const VehicleEntry& entry : catalog.vehicles)
        vehicles.emplace_back(&BuildVehicle(scene, entry));
    return vehicles;
}

struct Levels {
    std::vector<game::LevelData> list;
    std::vector<platform::Waypoint> bot_route;  // of the chosen level
};

// Every level index gets its object, even one whose file cannot be used, so that the list is
// never shifted.
Levels BuildLevels(platform::Scene& scene, const std::filesystem::path& content_dir,
                   LevelBuilder& builder) {
    Levels levels;
    for (int i = 0; i < LevelFileLoader::kLevelCount; ++i) {
        const std::shared_ptr<const LevelFile> cached = LevelFileLoader::LoadCached(content_dir, i);
        const LevelFile& file = *cached;
        GameObject& obj = scene.CreateObject(kLevelObjectPrefix + std::to_string(i));
        GameObject& start = obj.CreateChild("StartingPosition");
        game::LevelData data{"Level " + std::to_string(i), 90, start, 0, obj};
        if (file.ok()) {
            Place(start, file.level.start);
            if (TrackNeeded(i)) builder.Build(obj, file.level);
            data.Name = file.level.name;
            data.Time = file.level.time;
            data.RewardCash = file.level.reward;
            if (i == game::DataStorage::current_level) levels.bot_route = file.level.route;
        } else {
            // The level stays empty; its index still exists so the list is not shifted.
            for (const std::string& error : file.errors)
                scene.engine().log().Error(error);
        }
        levels.list.push_back(std::move(data));
    }
    return levels;
}

// What the level run controller is given: every field the scene wires.
struct ControllerParts {
    const Screens& screens;
    const std::vector<game::LevelData>& levels;
    const std::vector<Object>& vehicles;
    const CameraRig& rig;
    GameObject& environment;
    const EnvironmentSet& looks;
    const std::array<platform::MaterialPtr, kTrackMaterialCount>& materials;
};

void AddController(platform::Scene& scene, const ControllerParts& parts) {
    GameObject& controller = scene.CreateObject("MainScript");
    controller.AddComponent<MainScript>([&](MainScript& m) {
        m.CanvasObj = parts.screens.ui;
        m.GameThings = parts.levels;
        m.AllPlayers = parts.vehicles;
        m.Camera = parts.rig.chase;
        m.Environment = parts.environment;
        m.Mcamera = parts.rig.camera;
        m.RayHitPoint = kGroundPoint;
        for (const EnvironmentLook& look : parts.looks.environments) {
            m.SkyBox.push_back(SkyMaterial(look));
            m.cubemaps.push_back(CubeMap(look));
            m.textureData.push_back(TextureSet(look));
        }
        m.StairsSky = m.SkyBox.front();
        m.skyBox_material = std::make_shared<platform::Material>("SkyCube", "Skybox/Cubemap");
        m.modeunlockedpanel = parts.screens.modeUnlocked;
        const auto& materials = parts.materials;
        m.trackMaterial = materials[0];
        m.platformMaterial = materials[1];
        m.circularMaterial = materials[2];
        m.pipeMaterial = materials[3];
        m.pipe2Material = materials[4];
        m.rampMaterial = materials[5];
        m.ramp2Material = materials[6];
    });
}

// After the controller, whose vehicle the views take at start: the chase view of the chosen
// vehicle, the view switcher and the fog.
void AddCameraViews(platform::Scene& scene, CameraRig& rig, const VehicleCatalog& catalog,
                    const std::vector<Object>& vehicles, const EnvironmentSet& looks,
                    const Screens& screens) {
    // The camera follows whichever vehicle the controller picked.
    const int chosen = game::DataStorage::current_vehicle;
    if (const VehicleEntry* entry = catalog.Find(chosen);
        entry && static_cast<std::size_t>(chosen) < vehicles.size()) {
        rig.chase.target = vehicles[static_cast<std::size_t>(chosen)];
        ChaseViewFor(entry->tuning).ApplyTo(rig.chase);
    }
    auto& views =
        scene.CreateObject("CameraControl")
            .AddComponent<game::vantor::CameraControl>(
                [&](game::vantor::CameraControl& c) { c.camera_view = rig.view_controller; });
    // After the controller too: its set-up picks the far plane the fog fades out at.
    scene.CreateObject("EnvironmentFog").AddComponent<EnvironmentFog>([&](EnvironmentFog& fog) {
        for (const EnvironmentLook& look : looks.environments)
            fog.looks.push_back({look.fog, look.skyHorizon});
    });
    rig.hand_off.chase = rig.chase;
    rig.hand_off.views = views;
    AddViewButtons(*screens.ui.GamePlayScreen, views);
}

// After the controller, so that the run starts at the end of the countdown's frame.
void AddCountdowns(platform::Scene& scene, const Screens& screens,
                   const platform::MaterialPtr& marker) {
    Object start_panel = screens.startCountdown;
    auto& countdown_text = Label(*start_panel, "timeText", "3", {960, 540, 300, 200});
    auto& countdown = start_panel->AddComponent<game::CountDown>([&](game::CountDown& c) {
        c.From = kStartCountdown;
        c.timeText = countdown_text;
        c.OnStart.AddListener(FetchDoubleRewardVideo);
        c.OnComplete.AddListener([start_panel] {
            if (MainScript* main = MainScript::Instance()) main->StartGame();
            if (start_panel) start_panel->SetActive(false);
        });
    });
    GameplayPieces::AddMarkerLooks(scene, marker, countdown.OnStart);
    GameplayPieces::AddMarkers(scene);
    Object resume_panel = screens.ui.ResumeCount;
    auto& resume_text = Label(*resume_panel, "timeText", "3", {960, 540, 300, 200});
    resume_panel->AddComponent<game::ResumeTime>([&](game::ResumeTime& c) {
        c.From = kResumeCountdown;
        c.timeText = resume_text;
        c.OnComplete.AddListener([] {
            if (MainScript* main = MainScript::Instance()) main->ActualResume();
        });
    });
}

}  // namespace

void BuildGameplayScene(platform::Scene& scene) {
    BuildGameplayScene(scene, ContentDirectory());
}

// Objects are created in the order their hooks must run: a component's updates follow
// creation order, so the comments below say what must come after what.
void BuildGameplayScene(platform::Scene& scene, const std::filesystem::path& content_dir) {
    platform::Engine& engine = scene.engine();
    platform::PhysicsWorld::Ensure(engine);

    scene.CreateObject("AnalyticsInitialization").AddComponent<game::AnalyticsInitialization>();

    // ---- environments ----
    EnvironmentSet looks = EnvironmentLoader::Load(content_dir);
    for (const std::string& error : looks.errors)
        engine.log().Error(error);
    if (!looks.ok()) looks = EnvironmentLoader::Fallback();

    std::array<platform::MaterialPtr, kTrackMaterialCount> materials;
    for (int i = 0; i < kTrackMaterialCount; ++i)
        materials[static_cast<std::size_t>(i)] = TrackMaterialFor(i);

    CameraRig rig = BuildCamera(scene);

    // ---- scenery: the land of every level, and the close scenery of the first levels ----
    BuildBackdrop(scene, looks.environments);
    GameObject& environment = scene.CreateObject("Environment");
    BuildEnvironmentDressing(environment, looks.environments);

    const std::shared_ptr<const VehicleCatalog> cached_catalog =
        VehicleCatalogLoader::LoadCached(content_dir / "vehicles.json");
    const VehicleCatalog& catalog = *cached_catalog;
    const std::vector<Object> vehicles = BuildVehicles(scene, catalog);

    // ---- levels ----
    auto ramp_sound = std::make_shared<platform::AudioClip>();
    ramp_sound->name = "ramp_move";
    // One pool of effects for the blasts, crashes and knocks of the level.
    auto& effects = scene.CreateObject("Effects").AddComponent<EffectBurst>();
    // Dust from the player's sliding or landing wheels, sparks where any vehicle scrapes.
    auto& wheel_effects = effects.gameObject().AddComponent<WheelEffects>();
    for (const Object& vehicle : vehicles)
        vehicle->AddComponent<ScrapeSparks>(
            [&](ScrapeSparks& s) { s.effects = platform::Ref<WheelEffects>(wheel_effects); });
    LevelBuilder builder(materials, ramp_sound, platform::Ref<EffectBurst>(effects));
    builder.marker = std::make_shared<platform::Material>("MarkerMaterial", materials[0]->shader());
    const Levels levels = BuildLevels(scene, content_dir, builder);
    // The bot drives the chosen level's route when asked (automation, tests).
    for (const Object& v : vehicles)
        v->AddComponent<platform::Autopilot>(
            [&](platform::Autopilot& a) { a.route = levels.bot_route; });

    // ---- screens ----
    Screens screens = BuildCanvas(scene);
    BuildHints(scene, screens.ui);
    GameplayPieces::AddToScreens(screens.ui.GamePlayScreen->transform().parent()->gameObject(),
                                 screens.ui);

    AddController(scene, {screens, levels.list, vehicles, rig, environment, looks, materials});
    BuildGhostRace(scene, catalog, screens.ui);
    AddCameraViews(scene, rig, catalog, vehicles, looks, screens);
    AddCountdowns(scene, screens, builder.marker);
}

}  // namespace stunt::content
