#include "content/gameplay_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "authored_gameplay.h"
#include "content/build_list.h"
#include "content/content_paths.h"
#include "content/effect_burst.h"
#include "content/environment_assets.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "levelrun/level_complete_ui.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "menus/scene_order.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/services/log.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_dashboard.h"
#include "presentation/count_down.h"
#include "presentation/resume_time.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"
#include "support/scratch_dir.h"
#include "track/apply_force.h"
#include "track/help_things.h"
#include "track/ramp_mover.h"

namespace stunt::content {
namespace {

using game::DataStorage;
using game::MainScript;

float Gap(const platform::Transform& a, const platform::Transform& b) {
    return platform::Distance(a.position(), b.position());
}

TEST(GameplayScene, EveryFieldOfTheControllerAndItsScreensIsLive) {
    Gameplay g(10);
    ASSERT_NE(MainScript::Instance(), nullptr);
    MainScript& m = g.main();
    const game::UIObj& ui = m.CanvasObj;
    for (const auto* o :
         {&ui.GamePlayScreen, &ui.PauseScreen, &ui.LevelCompleteScreen, &ui.AllLevelComplete,
          &ui.LevelFailScreen, &ui.RateUsScreen, &ui.WatchVideoScreen, &ui.ReSpawnByVideoScreen,
          &ui.HealthVideo, &ui.helpPanel, &ui.ParkingUI, &ui.canvas2, &ui.StuntModeComplete,
          // NOLINTNEXTLINE(readability-container-data-pointer): the three side by side
          &ui.ResumeCount, &ui.DoubleReward, &ui.failGuid[0], &ui.failGuid[1], &ui.failGuid[2]})
        EXPECT_TRUE(*o);
    // Objects a field holds carry the field's name.
    EXPECT_EQ(ui.PauseScreen->name(), "PauseScreen");
    EXPECT_EQ(ui.DoubleReward->name(), "DoubleReward");
    EXPECT_EQ(ui.GamePlayScreen->name(), "GamePlayScreen");
    EXPECT_TRUE(ui.HealthBar && ui.SpeedBar && ui.speedneedle && ui.TimeText && ui.speedtext &&
                ui.LCTimeText && ui.CashText && ui.TotalCash);
    for (const auto& b : ui.VehicleInput)
        EXPECT_TRUE(b);
    EXPECT_TRUE(ui.LevelCompleteScreen->GetComponent<game::LevelCompleteUI>());

    ASSERT_EQ(m.GameThings.size(), 30u);
    for (const game::LevelData& level : m.GameThings) {
        EXPECT_TRUE(level.StartingPosition && level.Obj) << level.Name;
        EXPECT_GT(level.Time, 0) << level.Name;
    }
    EXPECT_EQ(m.AllPlayers.size(), 10u);
    EXPECT_EQ(m.Player.get(), m.AllPlayers[0].get());
    EXPECT_TRUE(m.Camera && m.Environment && m.Mcamera && m.PreviousCheckPoint &&
                m.modeunlockedpanel && m.skyBox_material && m.StairsSky);
    EXPECT_EQ(m.SkyBox.size(), 3u);
    EXPECT_EQ(m.cubemaps.size(), 3u);
    EXPECT_EQ(m.textureData.size(), 3u);
    for (const auto& mat : {m.trackMaterial, m.platformMaterial, m.circularMaterial, m.pipeMaterial,
                            m.pipe2Material, m.rampMaterial, m.ramp2Material})
        EXPECT_TRUE(mat);
    // Generated pictures, not names of files.
    EXPECT_FALSE(m.textureData[0].trackTexture->pixels().empty());
    EXPECT_TRUE(g.Errors().empty()) << g.Errors().front();
}

TEST(GameplayScene, TheCountdownStartsTheRunAndTheResumeCountdownResumesIt) {
    Gameplay g(10);
    game::UIObj& ui = g.main().CanvasObj;
    EXPECT_FALSE(ui.GamePlayScreen->activeSelf());
    g.StartRun();
    ASSERT_TRUE(ui.GamePlayScreen->activeSelf());

    g.f.engine().Find("PauseButton")->GetComponent<platform::Button>()->Press();
    g.f.StepSeconds(0.5f);
    EXPECT_TRUE(ui.PauseScreen->activeSelf());
    ui.PauseScreen->transform()
        .Find("ResumeButton")
        ->gameObject()
        .GetComponent<platform::Button>()
        ->Press();
    g.f.StepSeconds(4.0f);
    EXPECT_FALSE(ui.ResumeCount->activeSelf());
    EXPECT_TRUE(ui.GamePlayScreen->activeSelf());
    EXPECT_FALSE(DataStorage::IsPause);
}

TEST(GameplayScene, EachOfferPaysItsOwnResume) {
    Gameplay g(10);
    g.StartRun();
    game::UIObj& ui = g.main().CanvasObj;
    g.main().health = 0;
    g.main().ReHealthByVideo();
    g.f.Step();
    ASSERT_TRUE(ui.HealthVideo->activeSelf());
    g.ads.SetRewardedAvailable(true);
    ui.HealthVideo->transform()
        .Find("WatchVideo")
        ->gameObject()
        .GetComponent<platform::Button>()
        ->Press();
    g.ads.RaiseRewardedCompleted();
    g.f.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(g.main().health, 100);
}

TEST(GameplayScene, TheFinishOpensTheCompleteScreenAndPanelsReportThemselves) {
    Gameplay g(10);
    g.StartRun();
    game::UIObj& ui = g.main().CanvasObj;
    // A hint on screen at the finish leaves with the HUD, not lying over the complete screen.
    game::HelpThings::Instance()->ActivateHelp(0);
    platform::GameObject* hint = g.f.engine().Find("HelpObj 0");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    const platform::Vec3 finish = g.f.engine().Find("FinishTrigger")->transform().position();
    g.main().Player->transform().SetPosition(finish);
    g.f.StepSeconds(0.1f);
    ASSERT_TRUE(DataStorage::level_complete);
    g.f.StepSeconds(6.5f);
    EXPECT_TRUE(ui.LevelCompleteScreen->activeSelf());
    EXPECT_FALSE(ui.GamePlayScreen->activeSelf());
    EXPECT_FALSE(hint->activeInHierarchy());
    EXPECT_TRUE(g.Sent("LevelCompleteScreen", "Opn"));
    EXPECT_TRUE(g.Sent("GamePlayScreen", "cls"));
}

// The fall volume under the track catches a vehicle that left it; the run's first fall is
// forgiven with a respawn at the start.
TEST(GameplayScene, FallingOffTheTrackRespawns) {
    Gameplay g(11);
    g.StartRun();
    g.main().Player->transform().SetPosition({60, -15, 100});  // beside the track, falling
    for (int i = 0; i < 600 && g.main().respawnsUsed() == 0; ++i)
        g.f.Step();
    EXPECT_EQ(g.main().respawnsUsed(), 1);
    EXPECT_LT(platform::Distance(g.main().Player->transform().position(),
                                 g.main().GameThings[11].StartingPosition->transform().position()),
              1.0f);
}

// The view button takes the main camera through the vehicle's children: each after the first is a
// fixed view the camera sits in exactly; a jump ramp's show takes the camera from such a view and
// gives it back; past the last child the chase camera has it again, behind the vehicle.
TEST(GameplayScene, TheViewButtonTakesTheMainCameraThroughTheVehiclesViews) {
    Gameplay g(10);
    g.StartRun();
    platform::ChaseCamera& chase = *g.main().Camera;
    const platform::Transform& vehicle = g.main().Player->transform();
    ASSERT_GT(vehicle.childCount(), 2u);
    for (std::size_t view = 1; view < vehicle.childCount(); ++view) {
        SCOPED_TRACE(vehicle.GetChild(view).gameObject().name());
        g.Press("ChangeView");
        g.f.Step(2);  // a component switched on joins the frame after
        EXPECT_LT(Gap(g.Camera(), vehicle.GetChild(view)), 1e-3f);
        EXPECT_GT(vehicle.GetChild(view).position().y, vehicle.position().y + 1);  // not the floor
    }
    chase.SetMode(platform::ChaseCamera::Mode::Fixed);
    g.f.Step();
    EXPECT_LT(Gap(g.Camera(), chase.fixedPoint()->transform()), 1e-3f);
    chase.SetMode(platform::ChaseCamera::Mode::ThirdPerson);
    g.f.Step(2);
    EXPECT_LT(Gap(g.Camera(), vehicle.GetChild(vehicle.childCount() - 1)), 1e-3f);

    g.Press("ChangeView");
    g.f.StepSeconds(3);
    platform::Vec3 back = vehicle.forward();
    back.y = 0;
    const platform::Vec3 behind = vehicle.position() - back.Normalized() * chase.distance +
                                  platform::Vec3::Up() * chase.height;
    EXPECT_LT(platform::Distance(g.Camera().position(), behind), 0.05f);
}

// The parking finish glides the main camera to the bay's finish point whichever view the player
// drove in; the passenger seat is a glance that returns to the chosen view.
// The HUD's speedometer follows the vehicle being driven: 0 at the start, then the real speed
// as whole km/h, the dial's share of the top speed and the needle's turn.
TEST(GameplayScene, TheSpeedometerShowsTheDrivenVehiclesSpeed) {
    Gameplay g(10);
    g.StartRun();
    g.f.Step();
    const game::UIObj& ui = g.main().CanvasObj;
    EXPECT_EQ(ui.speedtext->text, "0");
    auto* vehicle = g.main().PlayerController();
    ASSERT_NE(vehicle, nullptr);
    g.main().Player->GetComponent<platform::Autopilot>()->Drive();
    g.f.StepSeconds(4);
    const float speed = vehicle->speed();
    ASSERT_GT(speed, 10.0f);
    EXPECT_EQ(ui.speedtext->text, std::to_string(std::lround(speed)));
    const float share = speed / vehicle->topSpeed();
    EXPECT_NEAR(ui.SpeedBar->fillAmount, share, 0.02f);
    const float needle = platform::Lerp(platform::VehicleDashboard::kNeedleFrom,
                                        platform::VehicleDashboard::kNeedleTo, share);
    EXPECT_NEAR(std::remainder(ui.speedneedle->transform().localEulerAngles().z - needle, 360.0f),
                0.0f, 1.0f);
}

TEST(GameplayScene, TheParkingGlideTakesTheCameraFromAnyView) {
    for (int presses : {0, 2, 7}) {
        SCOPED_TRACE(presses);
        Gameplay g(0);
        g.StartRun();
        g.f.Step();
        for (int i = 0; i < presses; ++i)
            g.Press("ChangeView");
        g.Press("PickPassengerView");
        g.f.StepSeconds(2);
        const platform::Transform& vehicle = g.main().Player->transform();
        if (presses > 0) {
            EXPECT_LT(Gap(g.Camera(), vehicle.GetChild(static_cast<std::size_t>(presses))), 1e-3f);
        }

        g.main().Player->GetComponent<platform::Autopilot>()->Drive();
        for (int i = 0; i < 60 * 90 && !DataStorage::level_complete; ++i)
            g.f.Step();
        ASSERT_TRUE(DataStorage::level_complete);
        ASSERT_TRUE(g.main().CampPos);
        const float from = Gap(g.Camera(), g.main().CampPos->transform());
        ASSERT_GT(from, 1.0f);
        g.f.StepSeconds(3);
        EXPECT_LT(Gap(g.Camera(), g.main().CampPos->transform()), 0.1f * from);
    }
}

// The city and the mountains are hazy in their horizon's colour, fading the track out before the
// far plane; space is clear; the haze goes with the scene.
TEST(GameplayScene, EachEnvironmentHasItsOwnFogThatEndsWithTheScene) {
    const EnvironmentSet looks = EnvironmentLoader::Load(ContentDirectory());
    ASSERT_TRUE(looks.ok());
    for (int env : {0, 1, 2}) {
        SCOPED_TRACE(env);
        Gameplay g(10, ContentDirectory(), env);
        const platform::RenderSettings& settings = g.f.engine().renderSettings();
        ASSERT_EQ(settings.fog, env != 1);
        if (!settings.fog) continue;
        EXPECT_EQ(settings.fogColor, looks.environments[static_cast<std::size_t>(env)].skyHorizon);
        // What the drawing keeps of a colour at a distance: exp(-(distance * density)^2).
        auto kept = [&](float distance) {
            const float depth = distance * settings.fogDensity;
            return std::exp(-depth * depth);
        };
        const float far = platform::Camera::Main(g.f.engine())->farClipPlane;
        EXPECT_LT(kept(far), 0.05f);
        EXPECT_GT(kept(60), 0.95f);  // the vehicle and the track ahead stay clear
        g.f.engine().Destroy(*g.f.engine().Find("EnvironmentFog"));
        g.f.Step();
        EXPECT_FALSE(settings.fog);
    }
}

// The sky drawn is the chosen world's own, and of the scenery only the chosen world's shows: the
// land under every level and the close scenery of the first levels.
TEST(GameplayScene, EachEnvironmentShowsItsOwnSkyAndScenery) {
    for (int env : {0, 1, 2}) {
        SCOPED_TRACE(env);
        Gameplay g(10, ContentDirectory(), env);
        const platform::MaterialPtr& sky = g.f.engine().renderSettings().skybox;
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky, g.main().SkyBox[static_cast<std::size_t>(env)]);
        EXPECT_TRUE(sky->GetTexture("_Tex"));
        for (const char* group : {"Backdrop", "Environment"}) {
            SCOPED_TRACE(group);
            platform::GameObject* scenery = g.f.engine().Find(group);
            ASSERT_NE(scenery, nullptr);
            ASSERT_EQ(scenery->transform().childCount(), 3u);
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(scenery->transform().GetChild(i).gameObject().activeSelf(),
                          static_cast<int>(i) == env);
        }
    }
}

// Every finish, checkpoint, brake zone, jump, parking bay, moving ramp, carrier deck, obstacle
// and blast board of every level is dressed in its own look, so none is an invisible volume or a
// plain track piece.
TEST(GameplayScene, EveryTrackElementOfEveryLevelHasItsLook) {
    const std::vector<std::pair<std::string, std::string>> looks = {
        {"FinishTrigger", "Banner"},
        {"CheckPoint ", "Marker/Curtain"},
        {"BrakeZone ", "Stripes"},
        {"JumpControl ", "Flag"},
        {"ParkingController ", "Sign"},
        {"Ramp ", "EdgeL"},
        {"Deck ", "EdgeR"},
        {"Obstacle ", "Band"},
        {"Board ", "Band"}};
    std::map<std::string, int> seen;
    // The scene builds the chosen level's track only.
    for (int level = 0; level < LevelFileLoader::kLevelCount; ++level) {
        Gameplay g(level);
        for (const platform::Collider* c :
             g.f.engine().FindObjectsOfType<platform::Collider>(true)) {
            const platform::GameObject& o = c->gameObject();
            for (const auto& [prefix, part] : looks) {
                if (o.name().rfind(prefix, 0) != 0) continue;
                SCOPED_TRACE(o.name());
                ++seen[prefix];
                const platform::Transform* t =
                    part == "Sign" ? o.transform().Find("SignPost/Sign") : o.transform().Find(part);
                ASSERT_NE(t, nullptr) << part;
                EXPECT_NE(t->gameObject().GetComponent<platform::Renderer>(), nullptr);
            }
        }
    }
    for (const auto& [prefix, part] : looks)
        EXPECT_GT(seen[prefix], 0) << prefix << " is in no level";
}

// Blasts and crashes set off a burst of glowing bits and a flash where they happen, and a knock
// that costs health throws sparks; each burst dies out and leaves its bits hidden.
TEST(GameplayScene, BlastsCrashesAndKnocksBurstAndDieOut) {
    Gameplay g(12);  // its blast and crash are wired to one trigger
    auto* effects = g.f.engine().FindObjectOfType<EffectBurst>();
    ASSERT_NE(effects, nullptr);
    auto* blast = g.f.engine().FindObjectOfType<game::ApplyForce>();
    ASSERT_NE(blast, nullptr);
    for (const char* cause : {"blast", "knock"}) {
        SCOPED_TRACE(cause);
        EXPECT_FALSE(effects->playing());
        if (std::string(cause) == "blast")
            blast->Action();
        else
            g.main().health -= 10;
        g.f.Step();
        EXPECT_TRUE(effects->playing());
        g.f.StepSeconds(2);
        EXPECT_FALSE(effects->playing());
        for (const platform::Renderer* r :
             effects->gameObject().GetComponentsInChildren<platform::Renderer>(true))
            EXPECT_FALSE(r->gameObject().activeSelf()) << r->name();
    }
}

// Every widget of every scene of the game has its own place on the screen: none is left at the
// rectangle a new widget starts with, where it would sit half off the top-left corner; and every
// button says what it does.
TEST(GameplayScene, EveryWidgetOfEverySceneHasItsPlace) {
    testing::EngineFixture f;
    f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
    f.engine().SetBuildList(GameBuildList());
    for (int scene = 0; scene < static_cast<int>(GameBuildList().size()); ++scene) {
        f.engine().LoadSceneImmediately(scene);
        f.Step();
        for (const platform::Widget* w : f.engine().FindObjectsOfType<platform::Widget>(true)) {
            std::string path = w->name();
            for (const platform::Transform* t = w->transform().parent(); t; t = t->parent())
                path = t->gameObject().name() + "/" + path;
            EXPECT_NE(w->rect, platform::Rect{}) << f.engine().activeScene().name() << ": " << path;
            if (dynamic_cast<const platform::Button*>(w)) {
                auto* label = w->gameObject().GetComponentInChildren<platform::Text>(true);
                EXPECT_TRUE(label && !label->text.empty()) << "no label: " << path;
            }
        }
    }
}

// Every level sets up from its file without a single error line.
TEST(GameplayScene, EveryLevelSetsUp) {
    for (int i = 0; i < LevelFileLoader::kLevelCount; ++i) {
        SCOPED_TRACE(i);
        Gameplay g(i);
        MainScript& m = g.main();
        EXPECT_TRUE(m.GameThings[static_cast<std::size_t>(i)].Obj->activeSelf());
        EXPECT_FALSE(m.GameThings[static_cast<std::size_t>(i == 0 ? 1 : 0)].Obj->activeSelf());
        const platform::Vec3 at = m.Player->transform().position();
        const platform::Vec3 start =
            m.GameThings[static_cast<std::size_t>(i)].StartingPosition->transform().position();
        EXPECT_LT(platform::Distance(at, start), 0.5f);
        auto errors = g.Errors();
        EXPECT_TRUE(errors.empty()) << errors.front();
        auto* bot = m.Player->GetComponent<platform::Autopilot>();
        ASSERT_NE(bot, nullptr);
        EXPECT_FALSE(bot->route.empty());
    }
}

// The bot drives each level's route to its finish or into its bay, inside the time limit: the
// first stunt level over its jump, the parking levels to a standstill in the bay.
TEST(GameplayScene, TheBotDrivesEveryLevelToItsEnd) {
    for (int level = 0; level < LevelFileLoader::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        Gameplay g(level);
        g.StartRun();
        const int cash_before = DataStorage::Cash();
        auto* bot = g.main().Player->GetComponent<platform::Autopilot>();
        ASSERT_NE(bot, nullptr);
        bot->Drive();
        const game::LevelData& data = g.main().GameThings[static_cast<std::size_t>(level)];
        const int limit = data.Time * 60;
        LevelFile file = LevelFileLoader::Load(ContentDirectory(), level);
        auto has = [&](ElementKind kind) {
            for (const LevelElement& e : file.level.elements)
                if (e.kind == kind) return true;
            return false;
        };
        bool flew = false;
        int frames = 0;
        for (; frames < limit && !DataStorage::level_complete; ++frames) {
            g.f.Step();
            flew = flew || g.main().IsJumping;
        }
        // The elements on the way did their part.
        EXPECT_EQ(flew, has(ElementKind::Jump));
        for (auto* mover : g.f.engine().FindObjectsOfType<game::RampMover>()) {
            EXPECT_EQ(static_cast<std::size_t>(mover->ramptomove), mover->Ramps.size());
        }
        if (has(ElementKind::Checkpoint)) {
            EXPECT_NE(g.main().PreviousCheckPoint.get(), data.StartingPosition.get());
        }
        const platform::Vec3 at = g.main().Player->transform().position();
        ASSERT_TRUE(DataStorage::level_complete) << "stopped at " << at.x << " " << at.y << " "
                                                 << at.z << " after " << frames << " frames";
        EXPECT_GT(frames, 60 * 4) << "too quick to have driven the track";
        EXPECT_EQ(DataStorage::Stars(level), 3);
        EXPECT_EQ(DataStorage::Cash(), cash_before + data.RewardCash);
    }
}

}  // namespace
}  // namespace stunt::content

namespace stunt::content {
namespace {

namespace fs = std::filesystem;

// Broken content costs the broken part, with a line naming it, never the scene.
TEST(GameplayScene, BrokenContentIsLoggedAndTheSceneStillBuilds) {
    testing::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::copy(ContentDirectory(), dir, fs::copy_options::recursive);
    std::ofstream(dir / "levels" / "level_10.json") << "{";
    std::ofstream(dir / "environments.json") << "[]";
    std::ofstream(dir / "vehicles.json") << "{";
    {
        Gameplay g(10, dir);
        std::string errors;
        for (const std::string& e : g.Errors())
            errors += e + "\n";
        for (const char* file : {"level_10.json", "environments.json", "vehicles.json"})
            EXPECT_NE(errors.find(file), std::string::npos) << file << "\n" << errors;
        MainScript& m = g.main();
        ASSERT_EQ(m.GameThings.size(), 30u);
        EXPECT_TRUE(m.GameThings[10].StartingPosition);  // the index stays, its track is empty
        EXPECT_EQ(m.SkyBox.size(), 3u);                  // plain looks stand in
        EXPECT_TRUE(m.AllPlayers.empty());
        g.f.StepSeconds(4);  // the countdown still ends and nothing breaks without a vehicle
    }
}

}  // namespace
}  // namespace stunt::content
