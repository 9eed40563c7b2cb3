#include "content/gameplay_scene.h"
#include "content/gameplay_build.h"
#include "content/gameplay_pieces.h"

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

// ---- track ----

void Place(GameObject& object, const LevelPose& pose) {
    object.transform().SetPosition(pose.position);
    object.transform().SetEulerAngles(pose.rotation);
}

GameObject& Piece(GameObject& parent, const std::string& name, const TrackPiece& piece,
                  const std::array<platform::MaterialPtr, kTrackMaterialCount>& materials,
                  const char* tag = nullptr) {
    GameObject& o = parent.CreateChild(name);
    Place(o, piece.pose);
    o.transform().SetLocalScale(piece.size);  // the unit box collider scales with it
    if (tag) o.SetTag(tag);
    o.AddComponent<platform::BoxCollider>();
    o.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
        r.SetMaterial(materials[static_cast<std::size_t>(piece.material)]);
    });
    return o;
}

GameObject& Volume(GameObject& parent, const std::string& name, const LevelElement& e) {
    GameObject& o = parent.CreateChild(name);
    Place(o, e.pose);
    o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
        box.size = e.size;
        box.isTrigger = true;
    });
    return o;
}

GameObject& Marker(GameObject& parent, const std::string& name, const platform::Vec3& at) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetPosition(at);
    return o;
}

// A scene event that shows one hint of the board.
auto ShowHint(int hint) {
    return [hint] {
        if (auto* board = game::HelpThings::Instance()) board->ActivateHelp(hint);
    };
}

struct Built {
    Object object;
    const LevelElement* element = nullptr;
};

class LevelBuilder {
  public:
    LevelBuilder(const std::array<platform::MaterialPtr, kTrackMaterialCount>& materials,
                 platform::AudioClipPtr ramp_sound, platform::Ref<EffectBurst> effects)
        : materials_(materials), ramp_sound_(std::move(ramp_sound)), effects_(effects) {}

    // The finish beacons share one material, whose look follows the environment.
    platform::MaterialPtr marker;

    void Build(GameObject& obj, const Level& level) {
        GameObject& track = obj.CreateChild("Track");
        for (std::size_t i = 0; i < level.pieces.size(); ++i)
            Piece(track, "Piece " + std::to_string(i), level.pieces[i], materials_);

        built_.clear();
        Object previous_checkpoint;
        for (std::size_t i = 0; i < level.elements.size(); ++i) {
            const LevelElement& e = level.elements[i];
            GameObject& o = Element(obj, e, i);
            built_.push_back({o, &e});
            if (e.kind == ElementKind::Checkpoint) {
                // The chain: passing one arms the next, which waits hidden until then.
                if (previous_checkpoint) {
                    previous_checkpoint->GetComponent<game::CheckPointController>()
                        ->NextCheckPoint = o;
                    o.SetActive(false);
                }
                previous_checkpoint = o;
            }
        }
        for (const Built& b : built_)
            if (b.element->kind == ElementKind::Trigger) WireTargets(*b.object, *b.element);
    }

  private:
    const platform::MaterialPtr& MarkerMaterial() const { return marker ? marker : materials_[0]; }

    GameObject& Element(GameObject& obj, const LevelElement& e, std::size_t i) {
        const std::string n = std::to_string(i);
        const std::string name = ElementObjectName(e.kind, i);
        switch (e.kind) {
            case ElementKind::Finish: {
                GameObject& o = Volume(obj, name, e);
                looks_.Finish(o, e);
                o.AddComponent<game::FinishTrigger>([&](auto& f) { f.Delay = e.delay; });
                // A beacon over the finish banner, turning slowly.
                GameObject& beacon = o.CreateChild("Beacon");
                beacon.transform().SetLocalPosition({0, e.size.y * 0.5f + 3.4f, 0});
                beacon.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
                beacon.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
                    r.shape = platform::MeshShape::Sphere;
                    r.SetMaterial(MarkerMaterial());
                });
                beacon.AddComponent<game::Rotation4>();
                return o;
            }
            case ElementKind::Fall: {
                GameObject& o = Volume(obj, name, e);
                o.AddComponent<game::FailControll>([&](auto& f) { f.YOffset = e.yOffset; });
                return o;
            }
            case ElementKind::Checkpoint: {
                GameObject& o = Volume(obj, name, e);
                GameObject& marker = o.CreateChild("Marker");
                looks_.Checkpoint(marker, e);
                o.AddComponent<game::CheckPointController>();
                return o;
            }
            case ElementKind::Damage: {
                GameObject& o = obj.CreateChild(name);
                for (std::size_t k = 0; k < e.pieces.size(); ++k)
                    looks_.WarningBand(
                        Piece(o, "Obstacle " + std::to_string(k), e.pieces[k], materials_)
                            .AddComponent<game::DamageControl>()
                            .gameObject(),
                        false);
                return o;
            }
            case ElementKind::Jump:
                return Jump(obj, e, n, name);
            case ElementKind::RampChain: {
                GameObject& o = Volume(obj, name, e);
                std::vector<Object> ramps;
                for (std::size_t k = 0; k < e.pieces.size(); ++k) {
                    GameObject& ramp =
                        Piece(obj, "Ramp " + n + "." + std::to_string(k), e.pieces[k], materials_);
                    looks_.HazardEdges(ramp);
                    ramps.emplace_back(&Hidden(ramp));
                }
                auto& sound = o.AddComponent<platform::AudioSource>(
                    [&](platform::AudioSource& a) { a.clip = ramp_sound_; });
                o.AddComponent<game::RampMover>([&](game::RampMover& m) {
                    m.RampMoveDirect = e.rule;
                    m.Ramps = ramps;
                    m.RampMovementSpeed = e.glideSpeed;
                    m.RampDistanceFromPosition = e.distance;
                    m.audioSource = sound;
                });
                return o;
            }
            case ElementKind::Carrier: {
                GameObject& o = Volume(obj, name, e);
                for (std::size_t k = 0; k < e.pieces.size(); ++k)
                    looks_.HazardEdges(
                        Piece(o, "Deck " + std::to_string(k), e.pieces[k], materials_));
                BuildCarrier(o, e);
                return o;
            }
            case ElementKind::BrakeZone: {
                GameObject& o = Volume(obj, name, e);
                looks_.BrakeZone(o, e);
                o.AddComponent<game::BrakeZone>();
                return o;
            }
            case ElementKind::Blast: {
                GameObject& o = obj.CreateChild(name);
                Place(o, e.pose);
                for (std::size_t k = 0; k < e.pieces.size(); ++k)
                    looks_.WarningBand(Piece(obj, "Board " + n + "." + std::to_string(k),
                                             e.pieces[k], materials_, "Board"),
                                       true);
                o.AddComponent<game::ApplyForce>([&](game::ApplyForce& a) {
                    a.radius = e.radius;
                    a.power = e.power;
                    a.OnAction.AddListener(Burst(EffectBurst::Kind::Blast, e.pose.position));
                });
                return o;
            }
            case ElementKind::Trigger: {
                GameObject& o = Volume(obj, name, e);
                o.AddComponent<game::TriggerControll>([&](game::TriggerControll& t) {
                    t.targetTag = e.targetTag;
                    t.keepColliderAfterTrigger = e.keep;
                });
                return o;
            }
            case ElementKind::Loose: {
                // The block itself is solid, so that it stands on the road and still does once
                // loose; its touch volume reaches a little beyond it, so that a touch is seen
                // before the block is pushed.
                GameObject& o = obj.CreateChild(name);
                Place(o, e.pose);
                o.AddComponent<platform::BoxCollider>(
                    [&](platform::BoxCollider& box) { box.size = e.size; });
                o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
                    box.size = e.size + platform::Vec3::One() * (2 * kLooseTouchReach);
                    box.isTrigger = true;
                });
                o.AddComponent<platform::Renderer>(
                    [&](platform::Renderer& r) { r.SetMaterial(materials_[1]); });
                o.AddComponent<game::RbTrigger>(
                    [&](game::RbTrigger& t) { t.TargetTag = e.targetTag; });
                return o;
            }
            case ElementKind::Crash: {
                GameObject& o = obj.CreateChild(name);
                Place(o, e.pose);
                GameObject& body = o.CreateChild("body");
                for (std::size_t k = 0; k < e.pieces.size(); ++k)
                    Piece(body, "Part " + std::to_string(k), e.pieces[k], materials_);
                GameObject& fire = o.CreateChild("fire");
                // The flames flicker round and burn out on their own once shown.
                for (int k = 0; k < 2; ++k) {
                    GameObject& flame = fire.CreateChild("Flame " + std::to_string(k));
                    looks_.Flame(flame, k);
                    flame.AddComponent<game::Rotation2>();
                    flame.AddComponent<game::DestroyEffect>();
                    Hidden(flame);
                }
                o.AddComponent<game::CrashController>([&](game::CrashController& c) {
                    c.body = body;
                    c.fire = fire;
                });
                return o;
            }
            case ElementKind::Hint: {
                GameObject& o = Volume(obj, name, e);
                o.AddComponent<game::HelpCollider>([&](auto& h) { h.NextState = e.stage; });
                o.AddComponent<game::TriggerControll>(
                    [&](game::TriggerControll& t) { t.OnTrigger.AddListener(ShowHint(e.hint)); });
                return o;
            }
            case ElementKind::Parking: {
                GameObject& o = Volume(obj, name, e);
                GameObject& finish = o.CreateChild("FinishPos");
                Place(finish, e.finishCamera);
                looks_.Parking(o, e);
                o.AddComponent<game::ParkingController>([&](game::ParkingController& p) {
                    p.angleRange = e.angleRange;
                    p.maxDistance = e.maxDistance;
                    p.FinishPos = finish;
                });
                return o;
            }
        }
        return obj.CreateChild("Unknown " + n);  // unreachable: the loader knows every kind
    }

    GameObject& Jump(GameObject& obj, const LevelElement& e, const std::string& n,
                     const std::string& name) {
        GameObject& o = Volume(obj, name, e);
        looks_.Jump(o, e);
        // The path lives beside the volume, so that moving the take-off point moves nothing else.
        GameObject& path = obj.CreateChild("Parabola " + n);
        std::vector<Object> points;
        points.emplace_back(&Marker(path, "JumpStartpos", e.arc.front()));
        for (std::size_t k = 1; k < e.arc.size(); ++k)
            points.emplace_back(&Marker(path, "Point " + std::to_string(k), e.arc[k]));
        auto& follower = path.AddComponent<platform::ArcPathFollower>([&](auto& a) {
            a.points = points;
            a.arcHeight = e.arcHeight;
            a.speed = e.flightSpeed;
        });
        GameObject& camera = Marker(o, "FixedCamPos", e.fixedCamera);
        Object landing;
        if (e.landing) {
            landing = o.CreateChild("LandingPos");
            Place(*landing, *e.landing);
        }
        o.AddComponent<game::JumpControl>([&](game::JumpControl& j) {
            j.JumpStartpos = points.front();
            j.Parabola = follower;
            j.minSpeed = e.minSpeed;
            j.FixedCamPos = camera;
            j.LandingPos = landing;
        });
        return o;
    }

    void WireTargets(GameObject& trigger, const LevelElement& e) {
        auto* control = trigger.GetComponent<game::TriggerControll>();
        for (const std::string& name : e.targets) {
            for (const Built& b : built_) {
                if (b.element->name != name) continue;
                Object target = b.object;
                if (b.element->kind == ElementKind::Crash) {
                    control->OnTrigger.AddListener([target] {
                        if (target)
                            if (auto* c = target->GetComponent<game::CrashController>()) c->Crash();
                    });
                    control->OnTrigger.AddListener(
                        Burst(EffectBurst::Kind::Crash, b.element->pose.position));
                } else if (b.element->kind == ElementKind::Blast) {
                    control->OnTrigger.AddListener([target] {
                        if (target)
                            if (auto* a = target->GetComponent<game::ApplyForce>()) a->Action();
                    });
                } else if (b.element->kind == ElementKind::Hint) {
                    control->OnTrigger.AddListener(ShowHint(b.element->hint));
                }
            }
        }
    }

    // A scene event that plays a burst at a spot.
    std::function<void()> Burst(EffectBurst::Kind kind, const platform::Vec3& at) const {
        return [effects = effects_, kind, at] {
            if (effects) effects->Play(kind, at);
        };
    }

    const std::array<platform::MaterialPtr, kTrackMaterialCount>& materials_;
    platform::AudioClipPtr ramp_sound_;
    platform::Ref<EffectBurst> effects_;
    TrackLooks looks_;
    std::vector<Built> built_;
};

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

}  // namespace

void BuildGameplayScene(platform::Scene& scene) {
    BuildGameplayScene(scene, ContentDirectory());
}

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

    // ---- camera ----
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

    // ---- scenery: the land of every level, and the close scenery of the first levels ----
    BuildBackdrop(scene, looks.environments);
    GameObject& environment = scene.CreateObject("Environment");
    BuildEnvironmentDressing(environment, looks.environments);

    // ---- vehicles ----
    std::vector<Object> vehicles;
    const std::shared_ptr<const VehicleCatalog> cached_catalog =
        VehicleCatalogLoader::LoadCached(content_dir / "vehicles.json");
    const VehicleCatalog& catalog = *cached_catalog;
    if (!catalog.ok()) engine.log().Error(catalog.error);
    for (const std::string& error : catalog.modelErrors)
        engine.log().Error(error);
    for (const VehicleEntry& entry : catalog.vehicles)
        vehicles.emplace_back(&BuildVehicle(scene, entry));

    // ---- levels ----
    auto ramp_sound = std::make_shared<platform::AudioClip>();
    ramp_sound->name = "ramp_move";
    // One pool of effects for the blasts, crashes and knocks of the level.
    auto& effects = scene.CreateObject("Effects").AddComponent<EffectBurst>();
    // Dust from the player's sliding or landing wheels, sparks where any vehicle scrapes.
    auto& wheel_effects = effects.gameObject().AddComponent<WheelEffects>();
    for (Object& vehicle : vehicles)
        vehicle->AddComponent<ScrapeSparks>(
            [&](ScrapeSparks& s) { s.effects = platform::Ref<WheelEffects>(wheel_effects); });
    LevelBuilder builder(materials, ramp_sound, platform::Ref<EffectBurst>(effects));
    builder.marker = std::make_shared<platform::Material>("MarkerMaterial", materials[0]->shader());
    std::vector<game::LevelData> levels;
    std::vector<platform::Waypoint> bot_route;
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
            if (i == game::DataStorage::current_level) bot_route = file.level.route;
        } else {
            // The level stays empty; its index still exists so the list is not shifted.
            for (const std::string& error : file.errors)
                engine.log().Error(error);
        }
        levels.push_back(std::move(data));
    }
    // The bot drives the chosen level's route when asked (automation, tests).
    for (const Object& v : vehicles)
        v->AddComponent<platform::Autopilot>([&](platform::Autopilot& a) { a.route = bot_route; });

    // ---- screens ----
    Screens screens = BuildCanvas(scene);
    BuildHints(scene, screens.ui);
    GameplayPieces::AddToScreens(screens.ui.GamePlayScreen->transform().parent()->gameObject(),
                                 screens.ui);

    GameObject& controller = scene.CreateObject("MainScript");
    controller.AddComponent<MainScript>([&](MainScript& m) {
        m.CanvasObj = screens.ui;
        m.GameThings = levels;
        m.AllPlayers = vehicles;
        m.Camera = chase;
        m.Environment = environment;
        m.Mcamera = camera;
        m.RayHitPoint = kGroundPoint;
        for (const EnvironmentLook& look : looks.environments) {
            m.SkyBox.push_back(SkyMaterial(look));
            m.cubemaps.push_back(CubeMap(look));
            m.textureData.push_back(TextureSet(look));
        }
        m.StairsSky = m.SkyBox.front();
        m.skyBox_material = std::make_shared<platform::Material>("SkyCube", "Skybox/Cubemap");
        m.modeunlockedpanel = screens.modeUnlocked;
        m.trackMaterial = materials[0];
        m.platformMaterial = materials[1];
        m.circularMaterial = materials[2];
        m.pipeMaterial = materials[3];
        m.pipe2Material = materials[4];
        m.rampMaterial = materials[5];
        m.ramp2Material = materials[6];
    });
    // The camera follows whichever vehicle the controller picked.
    const int chosen = game::DataStorage::current_vehicle;
    if (const VehicleEntry* entry = catalog.Find(chosen);
        entry && static_cast<std::size_t>(chosen) < vehicles.size()) {
        chase.target = vehicles[static_cast<std::size_t>(chosen)];
        ChaseViewFor(entry->tuning).ApplyTo(chase);
    }
    // After the controller, whose vehicle its views take at start.
    auto& views = scene.CreateObject("CameraControl")
                      .AddComponent<game::vantor::CameraControl>(
                          [&](game::vantor::CameraControl& c) { c.camera_view = view_controller; });
    // After the controller too: its set-up picks the far plane the fog fades out at.
    scene.CreateObject("EnvironmentFog").AddComponent<EnvironmentFog>([&](EnvironmentFog& fog) {
        for (const EnvironmentLook& look : looks.environments)
            fog.looks.push_back({look.fog, look.skyHorizon});
    });
    hand_off.chase = chase;
    hand_off.views = views;
    AddViewButtons(*screens.ui.GamePlayScreen, views);

    // After the controller, so that the run starts at the end of the countdown's frame.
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
    GameplayPieces::AddMarkerLooks(scene, builder.marker, countdown.OnStart);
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

}  // namespace stunt::content
