/*
 * Checks how the level controller prepares a scene and what it does in its first frames: choosing
 * the vehicle, loading the level, dressing the environment, applying the input scheme and starting
 * the run. Choices made in the menus reach it as fixture options, and the results are read from
 * the scene objects, the materials, the render settings, the log and DataStorage. The vehicle is
 * chosen on creation, while the level is set up on the first frame. Tests that need to act between
 * the two turn firstFrame off and step the game themselves.
 */
#include "levelrun/main_script.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/icon_ad_slot.h"
#include "core/data_storage.h"
#include "levelrun/level_properties.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/camera.h"
#include "platform/scene/engine.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;
using Options = GameplayFixture::Options;

// The defaults stand for a common case, mode 0 in environment 0 on a device with 4096 MB, so a
// test names just what differs.
Options Level(int level, int mode = 0, int env = 0, int memory = 4096) {
    Options o;
    o.level = level;
    o.mode = mode;
    o.env = env;
    o.memoryMB = memory;
    return o;
}

float FarClip(GameplayFixture& game) {
    return game.main().Mcamera->GetComponent<platform::Camera>()->farClipPlane;
}

// Without a first frame, the checks show that the choice of vehicle is made on creation and does
// not wait for the level's setup.
TEST(MainScriptCreation, ShowsOnlyTheChosenVehicleAndDrivesItByMobileInput) {
    Options o;
    o.vehicle = 2;
    o.firstFrame = false;
    GameplayFixture game(o);
    auto& players = game.main().AllPlayers;
    EXPECT_EQ(game.main().Player, players[2]);
    EXPECT_FALSE(players[0]->activeSelf());
    EXPECT_FALSE(players[1]->activeSelf());
    EXPECT_TRUE(players[2]->activeSelf());
    EXPECT_EQ(platform::VehicleControllerSettings::Of(game.engine()).controllerType,
              platform::ControllerType::Mobile);
    EXPECT_EQ(MainScript::Instance(), &game.main());
}

// An index with no vehicle leaves Player null instead of falling back to another car. Setup has to
// cope with that null, as the default level 10 must still become active.
TEST(MainScriptCreation, AnUnknownVehicleLeavesNoneShownAndSaysSo) {
    Options o;
    o.vehicle = 7;
    GameplayFixture game(o);
    EXPECT_FALSE(game.main().Player);
    for (auto& car : game.main().AllPlayers)
        EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(game.engine().log().Contains("No vehicle 7 in this scene"));
    EXPECT_TRUE(game.main().GameThings[10].Obj->activeSelf());  // the level is set up anyway
}

TEST(MainScriptSetup, LoadsTheLevelStoppedWithTheVehicleAtItsStart) {
    Options o = Level(12);
    // The first frame is held back so that the state below can be spoiled before setup runs.
    o.firstFrame = false;
    GameplayFixture game(o);
    // Every value here is the opposite of what a fresh run needs, as if left by an earlier run.
    // Setup must reset each of them, because static values outlive a scene.
    DataStorage::level_complete = DataStorage::Level_Fail = DataStorage::IsPause = true;
    DataStorage::InBrakezone = true;
    DataStorage::AutoBraking = false;
    game.main().health = 3;
    game.engine().time().SetTimeScale(0);
    game.Step();

    MainScript& m = game.main();
    EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1);
    EXPECT_NEAR(game.player().transform().position().x, game.start(12).transform().position().x,
                0.01f);
    // The level's start serves as the first checkpoint, so a fall before any other checkpoint has
    // a place to return to.
    EXPECT_EQ(m.PreviousCheckPoint, platform::Ref(&game.start(12)));
    EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
    EXPECT_FALSE(game.ui().ParkingUI->activeSelf());
    EXPECT_FALSE(game.ui().ResumeCount->activeSelf());
    EXPECT_FLOAT_EQ(m.health, 100);
    EXPECT_EQ(m.respawnsUsed(), 0);
    EXPECT_FALSE(m.IsJumping);
    EXPECT_FALSE(game.vehicle()->engineRunning);
    EXPECT_FLOAT_EQ(game.vehicle()->throttleInput, 0);
    // The active entry is found by the raw level index 12, while the event below numbers levels
    // within the mode: 12 - 9 = 3.
    for (int i = 0; i < static_cast<int>(m.GameThings.size()); ++i)
        EXPECT_EQ(m.GameThings[i].Obj->activeSelf(), i == 12) << i;
    EXPECT_FALSE(DataStorage::level_complete || DataStorage::Level_Fail || DataStorage::IsPause ||
                 DataStorage::InBrakezone);
    EXPECT_TRUE(DataStorage::AutoBraking);
    EXPECT_TRUE(game.Sent("GP_LvlSt_StntMod_LNo_3"));
}

TEST(MainScriptSetup, EnvironmentSkyCubeMapFarPlaneAndStartEventByLevelModeAndDevice) {
    struct Case {
        int level, mode, env, memory;
        bool environment;
        int sky;   // entry of SkyBox made the scene's sky, -1: none
        int cube;  // entry of cubemaps in "_Tex", -1: none
        float far;
        const char* event;
    };
    // The rows sit on both sides of each limit. Environment shows up to level 19 in mode 0 and in
    // the mode 1 rows, but not from level 20. Sky entries exist for environments 0 to 2; others
    // set none. The far plane is 1000 except on level 30, where environments 0 and 1 give 2000 and
    // environment 2 gives 30000. Memory of 2024 MB cuts it to 300, while 2025 MB does not.
    const Case cases[] = {
        {19, 0, 0, 4096, true, 0, 1, 1000, "GP_LvlSt_StntMod_LNo_10"},
        {20, 0, 1, 4096, false, 1, 1, 1000, "GP_LvlSt_StntMod_LNo_11"},
        {29, 0, 2, 4096, false, 2, 1, 1000, "GP_LvlSt_StntMod_LNo_20"},
        {29, 0, 3, 4096, false, -1, 1, 1000, "GP_LvlSt_StntMod_LNo_20"},  // 2 overwritten
        {30, 0, 3, 4096, false, -1, 2, 1000, "GP_LvlSt_StntMod_LNo_21"},
        {30, 0, 0, 4096, false, 0, -1, 2000, "GP_LvlSt_StntMod_LNo_21"},
        {30, 0, 1, 4096, false, 1, -1, 2000, "GP_LvlSt_StntMod_LNo_21"},
        {30, 0, 2, 4096, false, 2, -1, 30000, "GP_LvlSt_StntMod_LNo_21"},
        {30, 0, 2, 2025, false, 2, -1, 30000, "GP_LvlSt_StntMod_LNo_21"},
        {30, 0, 2, 2024, false, 2, -1, 300, "GP_LvlSt_StntMod_LNo_21"},
        {12, 0, 0, 2024, true, 0, 1, 300, "GP_LvlSt_StntMod_LNo_3"},
        {10, 0, 0, 4096, true, 0, 1, 1000, "GP_LvlSt_StntMod_LNo_1"},
        {0, 1, 0, 4096, true, 0, 1, 1000, "GP_LvlSt_DragMod_LNo_1"},
        {9, 1, 5, 4096, true, -1, 1, 1000, "GP_LvlSt_DragMod_LNo_10"},
        {9, 7, 0, 4096, true, 0, 1, 1000, "GP_LvlSt_DragMod_LNo_10"},  // any mode but 0
    };
    for (const Case& c : cases) {
        // Several rows share an event name, so the trace adds the environment, memory and level to
        // tell them apart.
        SCOPED_TRACE(c.event + std::string(" env ") + std::to_string(c.env) + " memory " +
                     std::to_string(c.memory) + " level " + std::to_string(c.level));
        GameplayFixture game(Level(c.level, c.mode, c.env, c.memory));
        MainScript& m = game.main();
        EXPECT_EQ(m.Environment->activeSelf(), c.environment);
        // The scene's sky must be the very material of the fixture, or null where the row says -1.
        EXPECT_EQ(game.engine().renderSettings().skybox, c.sky < 0 ? nullptr : game.sky[c.sky]);
        EXPECT_EQ(m.skyBox_material->GetTexture("_Tex"),
                  c.cube < 0 ? nullptr : game.cubemap[c.cube]);
        EXPECT_FLOAT_EQ(FarClip(game), c.far);
        // Comparing the whole list also proves that setup sends the start event once and sends
        // nothing else.
        EXPECT_EQ(game.f.analytics().Events(), std::vector<std::string>{c.event});
    }
}

TEST(MainScriptSetup, PropLevelsSwitchTheirPropsByEnvironment) {
    struct Case {
        int env;
        bool space, other;
    };
    // Environment 1 hides the other props and environment 2 hides the space ones; 0 and 3 show
    // both.
    for (Case c :
         {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        GameplayFixture game(Level(30, 0, c.env));
        auto* props = game.main().GameThings[30].Obj->GetComponent<LevelProperties>();
        EXPECT_EQ(props->Space->activeSelf(), c.space) << c.env;
        EXPECT_EQ(props->OtherPorps->activeSelf(), c.other) << c.env;
    }
    GameplayFixture game(Level(30, 0, 0));
    auto* props = game.main().GameThings[30].Obj->GetComponent<LevelProperties>();
    // A negative environment is not treated like 3: both props, shown after setup with environment
    // 0, must be hidden.
    props->SetUpEnv(-1);
    EXPECT_FALSE(props->Space->activeSelf());
    EXPECT_FALSE(props->OtherPorps->activeSelf());
}

// Each environment picks the entry of textureData with its own index. Where a set lacks an
// emission texture, the main texture goes into "_EmissionMap" instead, as environment 2 shows.
// Environment 3 has no set, and the track material ends with no main texture.
TEST(MainScriptSetup, TrackTexturesFollowTheEnvironmentWithMainTexturesAsMissingEmission) {
    GameplayFixture city(Level(12, 0, 0));
    const TextureData& t0 = city.main().textureData[0];
    EXPECT_EQ(city.main().trackMaterial->mainTexture(), t0.trackTexture);
    EXPECT_EQ(city.main().pipe2Material->GetTexture("_EmissionMap"), t0.pipe2EmissionTexture);

    GameplayFixture space(Level(12, 0, 1));
    MainScript& m = space.main();
    const TextureData& t1 = m.textureData[1];
    EXPECT_EQ(m.ramp2Material->mainTexture(), t1.trackTexture);  // not the ramp texture
    EXPECT_EQ(m.ramp2Material->GetTexture("_EmissionMap"), t1.trackEmissionTexture);
    EXPECT_EQ(m.rampMaterial->mainTexture(), t1.rampTexture);

    GameplayFixture mountain(Level(12, 0, 2));  // its set has no emission textures
    const TextureData& t2 = mountain.main().textureData[2];
    EXPECT_EQ(mountain.main().platformMaterial->GetTexture("_EmissionMap"), t2.platformTexture);
    EXPECT_EQ(mountain.main().circularMaterial->GetTexture("_EmissionMap"), t2.circularTexture);

    GameplayFixture other(Level(12, 0, 3));
    EXPECT_EQ(other.main().trackMaterial->mainTexture(), nullptr);
}

// The fallback depends on the mode, because mode 0 starts at index 10 and mode 1 at index 0. The
// level played is written back to DataStorage::current_level, so later steps such as unlocking or
// moving on work from a level that exists.
TEST(MainScriptSetup, AnUnknownLevelPlaysTheFirstLevelOfTheMode) {
    struct Case {
        int level, mode, played;
    };
    for (Case c : {Case{99, 0, 10}, Case{-1, 0, 10}, Case{31, 1, 0}}) {
        GameplayFixture game(Level(c.level, c.mode));
        EXPECT_EQ(DataStorage::current_level, c.played);
        EXPECT_TRUE(game.main().GameThings[static_cast<std::size_t>(c.played)].Obj->activeSelf());
        EXPECT_TRUE(game.engine().log().Contains("No level " + std::to_string(c.level) +
                                                 " in this scene; playing level " +
                                                 std::to_string(c.played)));
    }
}

TEST(MainScriptInput, TheChosenSchemesButtonIsTheOneNotInteractableAndTheValueIsSaved) {
    using platform::MobileInputScheme;
    struct Case {
        int value;
        MobileInputScheme scheme;
        bool b0, b1, b2;
    };
    GameplayFixture game;
    auto& settings = platform::VehicleControllerSettings::Of(game.engine());
    // The order of the rows matters: 3 and -1 must leave the scheme and buttons as the row for 0
    // set them. The saved selection still takes the unknown value as it is.
    const Case cases[] = {
        {1, MobileInputScheme::SteeringWheel, true, false, true},
        {2, MobileInputScheme::Gyro, true, true, false},
        {0, MobileInputScheme::TouchScreen, false, true, true},
        {3, MobileInputScheme::TouchScreen, false, true, true},  // unchanged
        {-1, MobileInputScheme::TouchScreen, false, true, true},
    };
    for (const Case& c : cases) {
        game.main().CarControl(c.value);
        EXPECT_EQ(settings.mobileInputScheme, c.scheme) << c.value;
        EXPECT_EQ(game.ui().VehicleInput[0]->interactable, c.b0) << c.value;
        EXPECT_EQ(game.ui().VehicleInput[1]->interactable, c.b1) << c.value;
        EXPECT_EQ(game.ui().VehicleInput[2]->interactable, c.b2) << c.value;
        // The value is saved even when no scheme matches it.
        EXPECT_EQ(DataStorage::DrivingSelection(), c.value);
    }
}

// No button is marked as chosen for the saved 3, so all three stay interactable, and setup writes
// the 3 back rather than correcting it.
TEST(MainScriptInput, ASavedSchemeOutOfRangeLeavesTheButtonsAsAuthoredAndIsSavedAgain) {
    Options o;
    o.drivingInput = 3;
    GameplayFixture game(o);
    for (auto& button : game.ui().VehicleInput)
        EXPECT_TRUE(button->interactable);
    EXPECT_EQ(DataStorage::DrivingSelection(), 3);
}

TEST(MainScriptRun, TheCountdownStartsTheClockShowsTheHudAndStartsTheEngineAfterItsDelay) {
    GameplayFixture game;
    game.Step();
    EXPECT_FALSE(game.ui().canvas2->activeSelf());
    // The clock starts when the countdown is over, but the engine waits for engineStartDelay on
    // top of that; the extra 0.05 s below steps safely past it.
    game.StartRun();
    EXPECT_TRUE(TimeSystem::check);
    EXPECT_FALSE(game.vehicle()->engineRunning);
    game.StepSeconds(game.vehicle()->tuning.engineStartDelay + 0.05f);
    EXPECT_TRUE(game.vehicle()->engineRunning);
    EXPECT_TRUE(game.ui().canvas2->activeSelf());  // follows the HUD

    // canvas2 is checked a frame after each ControlPanel call, since it follows the HUD from frame
    // to frame.
    game.main().ControlPanel(false);
    game.Step();
    EXPECT_FALSE(game.ui().canvas2->activeSelf());
    game.main().ControlPanel(true);
    game.Step();
    EXPECT_TRUE(game.ui().canvas2->activeSelf());
}

TEST(MainScriptRun, OnlyTheSpaceSkyTurnsWithTheGameClock) {
    GameplayFixture space(Level(12, 0, 1));
    space.StepSeconds(2);
    // The rotation is the game time itself, so after about 2 s it stands near 2. The fallback -1
    // cannot be mistaken for a time.
    EXPECT_FLOAT_EQ(space.sky[1]->GetFloat("_Rotation", -1), space.engine().time().time());
    // Guards the check above, which would also pass if the clock had stood still at 0.
    EXPECT_GT(space.engine().time().time(), 1.9f);

    GameplayFixture city(Level(12, 0, 0));
    city.StepSeconds(2);
    // After 2 s the city sky still gives the fallback -1, so no rotation was written to it.
    EXPECT_FLOAT_EQ(city.sky[0]->GetFloat("_Rotation", -1), -1);
}

TEST(MainScriptStart, RemovesTheIconAdsOfSlotsThatAreThemselvesShown) {
    Options o;
    // The slots have to be in the scene before the controller's first frame, which is when it
    // looks for them.
    o.firstFrame = false;
    GameplayFixture game(o);
    game.f.Create("IconShown").AddComponent<IconAdSlot>();
    platform::GameObject& hidden = game.f.Create("IconHidden");
    hidden.SetActive(false);
    hidden.AddComponent<IconAdSlot>();
    game.Step();
    // Of the two slots only the one on an active object counts, hence one removal and the index 0
    // in the log.
    EXPECT_EQ(game.ads.Count(testing::AdsDouble::Op::RemoveIconAd), 1);
    EXPECT_TRUE(game.engine().log().Contains("Disable Ad Icon 0"));
}

// The cached controller must not be handed out after its object is destroyed: the lookup gives
// null while the scene has none, then finds the new one without any call to register it.
TEST(MainScriptInstance, LooksTheControllerUpAgainOnceTheCachedOneIsGone) {
    GameplayFixture game;
    EXPECT_EQ(MainScript::Instance(), &game.main());
    game.engine().Destroy(game.main().gameObject());
    game.Step();
    EXPECT_EQ(MainScript::Instance(), nullptr);
    auto& second = game.f.Create("Second").AddComponent<MainScript>();
    EXPECT_EQ(MainScript::Instance(), &second);
}

}  // namespace
}  // namespace stunt::game
