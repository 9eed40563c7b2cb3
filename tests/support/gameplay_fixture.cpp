/*
 * Builds a small playable scene around one MainScript and offers the player's actions on it. The
 * constructor writes the static choices and the device memory, Build creates levels, vehicles,
 * screens and materials, and the controller then receives references to them, followed by the
 * countdown that starts the run. Button and reward listeners look up MainScript::Instance() when
 * they fire, which is why the screens can be built before the controller exists. After that a test
 * steps frames, finishes a video or presses a Close button, and reads the results through the
 * controller's own fields.
 */
#include "support/gameplay_fixture.h"

#include <algorithm>
#include <memory>

#include "ads/rewarded_video.h"
#include "audio/sound_manager.h"
#include "core/data_storage.h"
#include "levelrun/level_properties.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/cash_increment.h"
#include "presentation/count_down.h"

namespace stunt::testing {
namespace {

using platform::GameObject;
using platform::Vec3;

// Indices run from 0 to 30. BuildLevels tests for index 30 to add the props, so that test has to
// move along with this number.
constexpr int kLevels = 31;

platform::TexturePtr MakeTexture(const std::string& name) {
    auto texture = std::make_shared<platform::Texture>();
    texture->name = name;
    return texture;
}

// Returns its argument, so a new object can be switched off and bound to a field in one
// expression.
GameObject& Hidden(GameObject& object) {
    object.SetActive(false);
    return object;
}

// Each widget gets a child object of its own, which keeps it findable by name under the parent;
// Decline depends on this for "Close".
template <class W>
W& Widget(GameObject& parent, const std::string& name) {
    return parent.CreateChild(name).AddComponent<W>();
}

// An environment's track textures; environment 2 has no emission maps.
game::TextureData Textures(int env) {
    std::string e = "env" + std::to_string(env) + " ";
    game::TextureData t;
    t.name = e;
    bool emission = env != 2;
    // For environment 1 and "track" this gives "env1 track" and "env1 track emission". For
    // environment 2 the second pointer is left as it was, so code that reads it has to cope with
    // an unset texture.
    auto pair = [&](platform::TexturePtr& main, platform::TexturePtr& glow, const char* what) {
        main = MakeTexture(e + what);
        if (emission) glow = MakeTexture(e + what + " emission");
    };
    pair(t.trackTexture, t.trackEmissionTexture, "track");
    pair(t.platformTexture, t.platformEmissionTexture, "platform");
    pair(t.circularTexture, t.circularEmissionTexture, "circular");
    pair(t.pipeTexture, t.pipeEmissionTexture, "pipe");
    pair(t.pipe2Texture, t.pipe2EmissionTexture, "pipe2");
    pair(t.rampTexture, t.rampEmissionTexture, "ramp");
    return t;
}

// Level i starts at x = 5 i on the ground, so a teleport shows which start was taken.
std::vector<game::LevelData> BuildLevels(EngineFixture& f,
                                         const GameplayFixture::Options& options) {
    std::vector<game::LevelData> levels;
    for (int i = 0; i < kLevels; ++i) {
        GameObject& track = f.Create("Level " + std::to_string(i));
        GameObject& start = track.CreateChild("Start");
        // Level 10, the default, therefore starts at x = 50 and the last level at x = 150, both
        // over the ground that Build lays.
        start.transform().SetPosition({5.0f * static_cast<float>(i), 0.6f, 0});
        // Only the last level carries LevelProperties; its two prop groups are children of the
        // track, so they go wherever the track goes.
        if (i == 30) {
            GameObject& space = track.CreateChild("Space");
            GameObject& other = track.CreateChild("OtherProps");
            track.AddComponent<game::LevelProperties>([&](game::LevelProperties& p) {
                p.Space = space;
                p.OtherPorps = other;
            });
        }
        // Every level gets the same time and reward from the options, so a test does not depend on
        // which level it picks for those values.
        levels.push_back(
            {"Level " + std::to_string(i), options.levelTime, start, options.reward, track});
    }
    return levels;
}

// The unlocked panel travels beside the UIObj because the controller takes it in a separate field,
// modeunlockedpanel.
struct Screens {
    game::UIObj ui;
    platform::Ref<GameObject> unlocked;
};

// The HUD and every screen the controller shows, each offer with its watch and close buttons.
Screens BuildScreens(EngineFixture& f) {
    Screens built;
    game::UIObj& ui = built.ui;
    GameObject& canvas = f.Create("Canvas");
    GameObject& hud = canvas.CreateChild("GamePlayScreen");
    ui.GamePlayScreen = hud;
    ui.TimeText = Widget<platform::Text>(hud, "TimeText");
    ui.HealthBar = Widget<platform::Image>(hud, "HealthBar");
    for (int i = 0; i < 3; ++i)
        ui.VehicleInput[static_cast<std::size_t>(i)] =
            Widget<platform::Button>(hud, "Input " + std::to_string(i));
    // Screens made here start inactive, so a test that finds one active knows the game opened it.
    // The HUD, ParkingUI and ResumeCount are created without this helper and are not switched off
    // here.
    auto screen = [&](const char* name) {
        return platform::Ref(&Hidden(canvas.CreateChild(name)));
    };
    ui.PauseScreen = screen("PauseScreen");
    ui.LevelCompleteScreen = screen("LevelCompleteScreen");
    ui.LCTimeText = Widget<platform::Text>(*ui.LevelCompleteScreen, "LCTimeText");
    // Both labels need a Text and a CashIncrement on the same object. Comparing the field's
    // address is what selects the child's name.
    for (auto* label : {&ui.CashText, &ui.TotalCash}) {
        GameObject& text =
            ui.LevelCompleteScreen->CreateChild(label == &ui.CashText ? "CashText" : "TotalCash");
        *label = text.AddComponent<platform::Text>();
        text.AddComponent<game::CashIncrement>();
    }
    // Not hidden by itself: it sits under the inactive level-complete screen.
    ui.DoubleReward = ui.LevelCompleteScreen->CreateChild("DoubleReward");
    ui.AllLevelComplete = screen("AllLevelComplete");
    ui.LevelFailScreen = screen("LevelFailScreen");
    // Each hint is hidden separately, so that opening the fail screen does not bring up all three
    // together.
    for (int i = 0; i < 3; ++i)
        ui.failGuid[static_cast<std::size_t>(i)] =
            Hidden(ui.LevelFailScreen->CreateChild("Hint " + std::to_string(i)));
    ui.RateUsScreen = screen("RateUsScreen");
    ui.WatchVideoScreen = screen("WatchVideoScreen");
    ui.ReSpawnByVideoScreen = screen("ReSpawnByVideoScreen");
    ui.HealthVideo = screen("HealthVideo");
    ui.helpPanel = screen("helpPanel");
    ui.ParkingUI = canvas.CreateChild("ParkingUI");  // shown in the scene: the set-up hides it
    ui.canvas2 = f.Create("canvas2");
    ui.StuntModeComplete = screen("StuntModeComplete");
    ui.ResumeCount = canvas.CreateChild("ResumeCount");
    built.unlocked = Hidden(f.Create("ModeUnlockedPanel"));

    // Each offer: a watch button whose reward event resumes, and a close button that declines.
    using Op = void (game::MainScript::*)();
    // The two actions are passed as member pointers because there is no controller to bind to yet.
    // The listeners capture them by value, since the parameters are gone long before a button is
    // pressed.
    auto offer = [&](GameObject& panel, Op resume, Op decline) {
        panel.CreateChild("Watch").AddComponent<game::RewardedVideo>([resume](auto& watch) {
            watch.AfterRewardVideo.AddListener(
                [resume] { (game::MainScript::Instance()->*resume)(); });
        });
        Widget<platform::Button>(panel, "Close").onClick.AddListener([decline] {
            (game::MainScript::Instance()->*decline)();
        });
    };
    offer(*ui.WatchVideoScreen, &game::MainScript::GetMoreTime, &game::MainScript::WatchVideoClose);
    offer(*ui.ReSpawnByVideoScreen, &game::MainScript::ReSpawnAfterVideo,
          &game::MainScript::RespawnWatchVideoClose);
    offer(*ui.HealthVideo, &game::MainScript::ReHealthAfterVideo,
          &game::MainScript::ReHealthWatchVideoClose);
    return built;
}

}  // namespace

// The engine takes ownership of the ads double, and `ads` is only a reference to it. The engine
// must therefore be constructed before this reference is bound, which the declaration order in the
// class ensures.
GameplayFixture::GameplayFixture(Options options)
    : ads(f.engine().Set<platform::Ads>(std::make_unique<AdsDouble>())) {
    game::DataStorage::current_level = options.level;
    game::DataStorage::current_vehicle = options.vehicle;
    game::DataStorage::CurrentMode(options.mode);
    game::DataStorage::Current_Env(options.env);
    game::DataStorage::DrivingSelection(options.drivingInput);
    engine().device().SetSystemMemoryMB(options.memoryMB);
    Build(options);
    // With firstFrame off, a test can still change the built scene before the controller's start
    // runs.
    if (options.firstFrame) Step();
}

void GameplayFixture::Build(const Options& options) {
    // Lives until Build returns, so it spans the creation of every object below, the countdown
    // included.
    platform::Engine::BuildScope scope(engine());

    if (options.physics) {
        platform::PhysicsWorld::Ensure(engine());
        GameObject& ground = f.Create("Ground");
        // The box is 400 wide around x = 75, so it reaches from -125 to 275 and covers all level
        // starts from 0 to 150. Being 1 high and centred at -0.5, its top lies at y = 0, just
        // below the starts at 0.6.
        ground.transform().SetPosition({75, -0.5f, 0});
        ground.AddComponent<platform::BoxCollider>([](platform::BoxCollider& box) {
            box.size = {400, 1, 100};
        });
    }

    // The store object of the boot scene: it gives a first start its default volumes.
    f.Create("DataStorage").AddComponent<game::DataStorage>();

    GameObject& sound = f.Create("SoundManager");
    sound.AddComponent<platform::AudioSource>();
    sound.AddComponent<game::SoundManager>();

    GameObject& camera = f.Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>();
    camera.AddComponent<platform::AudioSource>();
    // The controller needs this component as Camera and the object that holds it as Mcamera, so
    // both references are kept.
    auto& chase = camera.AddComponent<platform::ChaseCamera>();

    GameObject& environment = f.Create("Environment");

    std::vector<platform::Ref<GameObject>> vehicles;
    for (int i = 0; i < 3; ++i) {
        GameObject& car = f.Create("Vehicle " + std::to_string(i));
        car.SetTag("Player");
        car.AddComponent<game::VehicleController>();
        vehicles.emplace_back(car);
    }

    const std::vector<game::LevelData> levels = BuildLevels(f, options);

    // The controller is given these same shared pointers, so a test can compare by identity
    // instead of by name.
    for (int i = 0; i < 3; ++i) {
        sky[i] = std::make_shared<platform::Material>("Sky " + std::to_string(i), "Skybox");
        cubemap[i] = MakeTexture("Cube " + std::to_string(i));
    }

    // These screens are local to Build. Once the controller has copied the UIObj, ui() returns
    // that copy, and changes have to be made there to reach the game.
    const Screens screens = BuildScreens(f);
    const game::UIObj& ui = screens.ui;

    GameObject& controller = f.Create("MainScript");
    main_ = controller.AddComponent<game::MainScript>([&](game::MainScript& m) {
        m.CanvasObj = ui;
        m.GameThings = levels;
        m.AllPlayers = vehicles;
        m.Camera = chase;
        m.Environment = environment;
        m.Mcamera = camera;
        m.RayHitPoint = {0, -20, 0};
        m.SkyBox = {sky[0], sky[1], sky[2]};
        m.skyBox_material = std::make_shared<platform::Material>("SkyCube", "Skybox/Cubemap");
        m.cubemaps = {cubemap[0], cubemap[1], cubemap[2]};
        m.modeunlockedpanel = screens.unlocked;
        // Each slot gets a material of its own; one shared material would let a texture set on the
        // track show up on the pipes as well.
        for (auto* material :
             {&m.trackMaterial, &m.platformMaterial, &m.circularMaterial, &m.pipeMaterial,
              &m.pipe2Material, &m.rampMaterial, &m.ramp2Material})
            *material = std::make_shared<platform::Material>();
        // The position in this list is the environment number used in the texture names, so entry
        // 2 is the one without emission maps.
        m.textureData = {Textures(0), Textures(1), Textures(2)};
    });

    // After the controller, so that the run starts at the end of the countdown's frame.
    countdown_ = f.Create("StartCountDown");
    countdown_->AddComponent<game::CountDown>([&](game::CountDown& c) {
        c.From = options.countdown;
        c.OnComplete.AddListener([] { game::MainScript::Instance()->StartGame(); });
    });
}

// Waits for the HUD to become active instead of counting frames, which suits any countdown length
// up to the limit of 1000 frames. It reports nothing when the limit is reached, and steps no frame
// at all if the HUD is already active, so the set-up must have hidden it first.
void GameplayFixture::StartRun() {
    for (int i = 0; i < 1000 && !ui().GamePlayScreen->activeSelf(); ++i)
        Step();
}

// Goes through the offer's own RewardedVideo, so its listeners are exercised and not bypassed. The
// ad is made available before it is requested, and completion is raised last. The offer must
// contain such a component, as the pointer is used directly.
void GameplayFixture::WatchVideo(platform::GameObject& offer) {
    auto* watch = offer.GetComponentInChildren<game::RewardedVideo>();
    ads.SetRewardedAvailable(true);
    watch->showRewardedVideo();
    ads.RaiseRewardedCompleted();
}

// Presses the real button, so the listener added by BuildScreens runs. The offer needs a child
// named "Close" with a Button on it.
void GameplayFixture::Decline(platform::GameObject& offer) {
    offer.transform().Find("Close")->gameObject().GetComponent<platform::Button>()->Press();
}

// Matches the whole event string, and says nothing about how often or in which order events were
// sent.
bool GameplayFixture::Sent(const std::string& event) {
    const auto& events = f.analytics().Events();
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace stunt::testing
