/*
 * Runs the menu scenes inside an engine fixture and checks them from the player's side: a test
 * opens a scene, taps buttons by object name, then reads back the active scene, the stored data,
 * the analytics events or the ad calls. Game is the harness that bundles these steps. The
 * parameterised tests apply the same wiring and reporting checks to each listed menu scene, with
 * one function per screen to collect its fields. The later tests follow whole flows and single
 * panels. The broken catalog test sets up its own engine, since it needs a build list that reads
 * from a scratch folder.
 */
#include "content/menu_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/plugins_initialization.h"
#include "analytics/analytics_initialization.h"
#include "analytics/ga_events.h"
#include "audio/button_sound.h"
#include "content/build_list.h"
#include "core/data_storage.h"
#include "menus/bus_selection.h"
#include "menus/env_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/mode_selection.h"
#include "menus/scene_order.h"
#include "platform/media/animator.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"
#include "support/scratch_dir.h"

namespace stunt::content {
namespace {

using game::SceneOrder;
using platform::Button;
using platform::GameObject;
using platform::Ref;

// The whole game's build list, entered at any scene; buttons are pressed by their names.
struct Game {
    // The body runs after both members at the end of the struct are initialised, so the ads double
    // is already in place when the first scene loads. The list has to be set before Open, which
    // picks scenes by their index in it.
    Game() { f.engine().SetBuildList(GameBuildList()); }

    // The extra step gives the new scene a frame to run before the test looks at it.
    void Open(int index) {
        f.engine().LoadSceneImmediately(index);
        f.Step();
    }
    // The `true` makes the search include inactive objects, so a test can find a closed panel and
    // read activeSelf() as false. ButtonNamed searches without it.
    GameObject* Object(std::string_view name) { return f.engine().Find(name, true); }
    Button* ButtonNamed(std::string_view name) {
        GameObject* o = f.engine().Find(name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // Taps the button and lets the frame end, where a requested scene load happens.
    bool Press(std::string_view name) {
        // False means that there is no such object, that it has no Button, or that the button
        // refused the tap. The result is stored before stepping, because a scene load in those
        // frames can destroy the button. The frames run even after a refused tap.
        Button* b = ButtonNamed(name);
        const bool pressed = b && b->Press();
        f.Step(2);
        return pressed;
    }
    const std::string& scene() { return f.engine().activeScene().name(); }
    // Looks for an exact match in everything recorded so far, across scene changes. It says
    // nothing about how often or in which order events were sent.
    bool Sent(std::string_view event) {
        const auto& events = f.analytics().Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    template <class T>
    T& Screen() {
        T* screen = f.engine().FindObjectOfType<T>(true);
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    testing::EngineFixture f;
    // Declared after `f` because its initialiser uses the engine, and members are built in the
    // order of declaration. The engine takes ownership of the double; this reference lets tests
    // steer it and count its calls.
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

// ------------------------------------------------------------------ wiring of every field

// One field of a screen component and the object it holds (null when empty or gone).
struct Field {
    // For an entry of a list this is the list's name without an index, so several fields can share
    // it.
    std::string name;
    const GameObject* object;
};

// A reference to an object is returned as it is, while the template below goes from a component to
// the object that carries it. For a Ref<GameObject> both fit, and the compiler prefers this plain
// function.
const GameObject* Of(const Ref<GameObject>& r) {
    return r.get();
}
template <class T>
const GameObject* Of(const Ref<T>& r) {
    return r ? &r->gameObject() : nullptr;
}

// A wrong length is reported, but the items are still added, so one run shows both a bad count and
// any empty entry.
template <class List>
void Add(std::vector<Field>& out, const char* name, const List& list, std::size_t expected) {
    EXPECT_EQ(list.size(), expected) << name;
    for (const auto& item : list)
        out.push_back({name, Of(item)});
}

// Like the other functions of this kind, it expects the scene to be open already. It checks list
// lengths and other details itself and returns the fields for the shared wiring test.
std::vector<Field> MainMenuFields(Game& g) {
    auto& m = g.Screen<game::MainMenu>();
    EXPECT_EQ(m.gameObject().name(), kScreenObject);  // Instance() finds it by this name
    EXPECT_EQ(m.notificationString.size(), 4u);
    for (const auto& n : m.notificationString)
        EXPECT_FALSE(n.Line1.empty() || n.Line2.empty());
    std::vector<Field> out = {{"MainMenuPanal", Of(m.MainMenuPanal)},
                              {"SettingsPanal", Of(m.SettingsPanal)},
                              {"ExitPanal", Of(m.ExitPanal)}};
    Add(out, "VehicleInput", m.VehicleInput, 3);
    return out;
}

std::vector<Field> ModeSelectionFields(Game& g) {
    auto& m = g.Screen<game::ModeSelection>();
    std::vector<Field> out = {{"StairsLock", Of(m.StairsLock)}, {"LockDialuge", Of(m.LockDialuge)}};
    Add(out, "ModeButtons", m.ModeButtons, 2);
    Add(out, "Glow", m.Glow, 2);
    return out;
}

std::vector<Field> EnvSelectionFields(Game& g) {
    auto& e = g.Screen<game::EnvSelection>();
    std::vector<Field> out = {{"NextBtn", Of(e.NextBtn)}, {"UnlockDialog", Of(e.UnlockDialog)}};
    Add(out, "Buttons", e.Buttons, 3);
    Add(out, "Glow", e.Glow, 3);
    Add(out, "lockImg", e.lockImg, 2);
    Add(out, "LockTextBar", e.LockTextBar, 3);
    EXPECT_GE(e.NextBtn->transform().childCount(), 1u);  // its label
    return out;
}

std::vector<Field> VehicleSelectionFields(Game& g) {
    auto& b = g.Screen<game::BusSelection>();
    // Prices and viewpoints are both looked up by vehicle number in the tests below, so these
    // lists have to agree in length with `vehicalPos`.
    EXPECT_EQ(b.Price.size(), 10u);
    EXPECT_EQ(b.TrainSpec.size(), 10u);
    std::vector<Field> out = {{"next_btn", Of(b.next_btn)},
                              {"camera", Of(b.camera)},
                              {"BuyButton", Of(b.BuyButton)},
                              {"BuyB", Of(b.BuyB)},
                              {"TrainPrice", Of(b.TrainPrice)},
                              {"Totalcash", Of(b.Totalcash)},
                              {"UpgradeButton", Of(b.UpgradeButton)},
                              {"speed", Of(b.speed)},
                              {"Power", Of(b.Power)},
                              {"chargeCap", Of(b.chargeCap)},
                              {"UpgradePanal", Of(b.UpgradePanal)},
                              {"upgradebox", Of(b.upgradebox)},
                              {"cashbox", Of(b.cashbox)},
                              {"freecash1", Of(b.freecash1)},
                              {"freecash2", Of(b.freecash2)},
                              {"UpgradeText", Of(b.UpgradeText)},
                              {"LockImg", Of(b.LockImg)}};
    Add(out, "vehicalPos", b.vehicalPos, 10);
    // What the screen's steps reach through these objects.
    EXPECT_NE(b.next_btn->GetComponent<platform::Image>(), nullptr);
    EXPECT_NE(b.next_btn->GetComponent<Button>(), nullptr);
    EXPECT_NE(b.BuyB->GetComponent<Button>(), nullptr);
    EXPECT_NE(b.BuyB->GetComponent<platform::Animator>(), nullptr);
    EXPECT_NE(b.TrainPrice->transform().parent(), nullptr);
    for (const auto& bar : {b.speed, b.Power, b.chargeCap})
        EXPECT_FALSE(bar->interactable);  // a stat shown, not a control to drag
    return out;
}

std::vector<Field> SelectionFields(Game& g) {
    auto& l = g.Screen<game::LevelSelection>();
    std::vector<Field> out = {{"play", Of(l.play)}, {"levels", Of(l.levels)}};
    Add(out, "dialogues", l.dialogues, 2);
    // These lists run in parallel, one entry for each level cell: the video test taps LevelSelect
    // 1 and then looks at entry 1 of `SelectionGlow`. A list of another length would leave cells
    // without their lock, glow or stars.
    Add(out, "levelsLock", l.levelsLock, 30);
    Add(out, "SelectionGlow", l.SelectionGlow, 30);
    Add(out, "rewardObj", l.rewardObj, 30);
    Add(out, "stars", l.stars, 30);
    Add(out, "LevelsView", l.LevelsView, 2);
    for (const auto& row : l.stars)
        EXPECT_GE(row->transform().childCount(), 3u);
    for (const auto& view : l.LevelsView) {
        // The scrolling content is the first child of the first child.
        const auto& t = view->transform();
        // The count is checked first, so GetChild(0) is not reached on a view without children.
        EXPECT_TRUE(t.childCount() >= 1 && t.GetChild(0).childCount() >= 1) << view->name();
    }
    EXPECT_FALSE(l.stars_sprites[0].empty() || l.stars_sprites[1].empty());
    return out;
}

// Pairs a scene with the function that collects its fields, so one test body serves all the
// screens. GoogleTest finds PrintTo by argument lookup and prints "scene 3" in place of the raw
// bytes.
struct SceneCase {
    int index;
    std::function<std::vector<Field>(Game&)> fields;
    friend void PrintTo(const SceneCase& c, std::ostream* os) { *os << "scene " << c.index; }
};

class MenuScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(MenuScene, WiresEveryFieldToALiveObjectNamedAfterIt) {
    Game g;
    g.Open(GetParam().index);
    EXPECT_EQ(g.scene(), SceneOrder::Names()[static_cast<std::size_t>(GetParam().index)]);
    for (const Field& field : GetParam().fields(g)) {
        // An assertion, because the object's name is read next; the test ends at the first field
        // that holds nothing.
        ASSERT_NE(field.object, nullptr) << field.name;
        const std::string& name = field.object->name();
        // rfind with position 0 is a test for a prefix. The space matters: for the field "Glow"
        // the names "Glow" and "Glow 1" pass, while "GlowBar" does not.
        EXPECT_TRUE(name == field.name || name.rfind(field.name + " ", 0) == 0)
            << field.name << " holds " << name;
    }
}

TEST_P(MenuScene, CarriesAnalyticsStartUpAndReportsAndClicksOnEveryButton) {
    Game g;
    g.Open(GetParam().index);
    EXPECT_NE(g.f.engine().FindObjectOfType<game::AnalyticsInitialization>(), nullptr);
    EXPECT_EQ(g.f.analytics().ChecksRequested(), 1);
    int buttons = 0;
    // Inactive objects are visited as well, so buttons on closed panels are held to the same rule
    // as visible ones.
    g.f.engine().activeScene().VisitAll(true, [&](GameObject& o) {
        if (o.GetComponent<Button>()) {
            ++buttons;
            EXPECT_NE(o.GetComponent<game::GAEvents>(), nullptr) << o.name();
            EXPECT_NE(o.GetComponent<game::ButtonSound>(), nullptr) << o.name();
        }
        return true;
    });
    // Without a minimum, a walk that met no buttons would pass the checks above without testing
    // anything.
    EXPECT_GT(buttons, 2);
    // The event name starts with the scene's own name, as in "MainMenu_MS_Opn".
    EXPECT_TRUE(g.Sent(g.scene() + "_MS_Opn")) << "the canvas reports its opening";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MenuScene,
    ::testing::Values(SceneCase{SceneOrder::kMainMenu, MainMenuFields},
                      SceneCase{SceneOrder::kModeSelection, ModeSelectionFields},
                      SceneCase{SceneOrder::kEnvSelection, EnvSelectionFields},
                      SceneCase{SceneOrder::kVehicleSelection, VehicleSelectionFields},
                      SceneCase{SceneOrder::kSelection, SelectionFields}),
    [](const auto& info) {
        // Names each instance after its scene in the test report. GoogleTest needs these names to
        // be unique and made of letters, digits or underscores, so a scene added here has to keep
        // to that.
        return std::string(SceneOrder::Names()[static_cast<std::size_t>(info.param.index)]);
    });

// ------------------------------------------------------------------------------ the flow

TEST(BuildList, HoldsTheEightScenesInTheirOrderAndLeadsFromBootToTheMainMenu) {
    const auto list = GameBuildList();
    // Ends the test on a wrong length, since the loop uses the same index for the list and for the
    // scene names.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(SceneOrder::kCount));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, SceneOrder::Names()[i]);
        EXPECT_TRUE(list[i].build) << list[i].name;
    }
    Game g;
    g.Open(SceneOrder::kBoot);
    ASSERT_TRUE(g.Press("Agree"));
    // After the tap the boot scene moves on without further input; six seconds of stepped time are
    // enough for it to reach the menu.
    g.f.StepSeconds(6);
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(MenuFlow, PlayModeWorldVehicleAndLevelLeadIntoTheRunAndBackLeadsHome) {
    Game g;
    g.Open(SceneOrder::kMainMenu);
    ASSERT_TRUE(g.Press("PlayButton"));
    EXPECT_EQ(g.scene(), "ModeSelection");
    // The stored mode's button is the one not interactable; Next goes on with it.
    EXPECT_FALSE(g.Press("ModeButtons 0"));
    ASSERT_TRUE(g.Press("NextButton"));
    EXPECT_EQ(g.scene(), "EnvSelection");
    // Tapping an open world goes straight on to the vehicles, with no separate tap on a next
    // button.
    ASSERT_TRUE(g.Press("Buttons 0"));
    EXPECT_EQ(g.scene(), "VehicleSelection");
    ASSERT_TRUE(g.Press("next_btn"));
    EXPECT_EQ(g.scene(), "Selection");

    // The events are checked only now, three scenes later, which works because the recorded list
    // outlives scene loads.
    EXPECT_TRUE(g.Sent("MainMenu_MainMenuPanal_PlayButton_BT"));
    EXPECT_TRUE(g.Sent("ModeS_StntMode_Next_Btn"));
    EXPECT_TRUE(g.Sent("EnvSel_city_Next_Btn"));
    EXPECT_TRUE(g.Sent("VS_MS_Next_VID_0"));

    // The name of the back button depends on the scene: "Back" on the level and vehicle screens,
    // "BackButton" on the world and mode screens.
    ASSERT_TRUE(g.Press("Back"));
    EXPECT_EQ(g.scene(), "VehicleSelection");
    ASSERT_TRUE(g.Press("Back"));
    EXPECT_EQ(g.scene(), "EnvSelection");
    ASSERT_TRUE(g.Press("BackButton"));
    EXPECT_EQ(g.scene(), "ModeSelection");
    ASSERT_TRUE(g.Press("BackButton"));
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(MenuFlow, TappingTheFirstStuntLevelStartsItInTheGameplayScene) {
    Game g;
    g.Open(SceneOrder::kSelection);
    ASSERT_TRUE(g.Press("LevelSelect 0"));
    // Cell 0 of the stunt mode is campaign level 10, because the ten parking levels take indices 0
    // to 9. The event counts within the mode and from 1, so the same level is reported as number
    // 1.
    EXPECT_EQ(game::DataStorage::current_level, 10);
    EXPECT_TRUE(g.Sent("LS_Next_StntMode_LNo_1"));
    EXPECT_EQ(g.scene(), "GamePlay");
}

TEST(MenuFlow, TheSecondModeSkipsTheLevelSelection) {
    Game g;
    // Unlocks the second mode before its scene opens; while it is locked the button refuses the
    // tap, as the test of the locks shows.
    game::DataStorage::Mode2Availability(1);
    g.Open(SceneOrder::kModeSelection);
    ASSERT_TRUE(g.Press("ModeButtons 1"));
    // The tap on the mode has already led to the world selection, so this is a world's button and
    // no NextButton was needed.
    ASSERT_TRUE(g.Press("Buttons 0"));
    ASSERT_TRUE(g.Press("next_btn"));
    EXPECT_EQ(g.scene(), "GamePlay");
}

TEST(MenuFlow, LockedModeAndWorldStayBehindTheirLocks) {
    Game g;
    g.Open(SceneOrder::kModeSelection);
    EXPECT_FALSE(g.Press("ModeButtons 1"));
    // The locked mode's button does not react; the lock is a button of its own, and tapping it
    // opens the notice.
    ASSERT_TRUE(g.Press("StairsLock"));
    EXPECT_TRUE(g.Object("LockDialuge")->activeSelf());
    ASSERT_TRUE(g.Press("LockButton"));
    EXPECT_FALSE(g.Object("LockDialuge")->activeSelf());

    ASSERT_TRUE(g.Press("NextButton"));
    ASSERT_TRUE(g.Press("Buttons 2"));  // the mountains, still locked
    // The tap itself succeeds, but on a locked world it only shows the lock's text and the scene
    // stays. NextBtn then refuses too, so neither way leads past the lock.
    EXPECT_EQ(g.scene(), "EnvSelection");
    EXPECT_TRUE(g.Object("LockTextBar 2")->activeSelf());
    EXPECT_FALSE(g.Press("NextBtn"));
}

// ------------------------------------------------------------------------ main menu panels

TEST(MainMenuScene, SettingsPanelReportsOpensAndItsSlidersSaveTheVolumes) {
    Game g;
    g.Open(SceneOrder::kMainMenu);
    EXPECT_FALSE(g.Object("SettingsPanal")->activeSelf());
    ASSERT_TRUE(g.Press("SettingsButton"));
    EXPECT_TRUE(g.Object("SettingsPanal")->activeSelf());
    EXPECT_FALSE(g.Object("MainMenuPanal")->activeSelf());
    // Changing panels sends two events, one for the panel that closes and one for the panel that
    // opens.
    EXPECT_TRUE(g.Sent("MainMenu_MainMenuPanal_cls"));
    EXPECT_TRUE(g.Sent("MainMenu_SettingsPanal_Opn"));

    EXPECT_TRUE(g.Object("MusicVolume")->GetComponent<platform::Slider>()->interactable);
    // Setting the value is enough to store it, with no confirming tap. The two volumes differ so
    // that sliders wired to each other's setting would fail.
    g.Object("MusicVolume")->GetComponent<platform::Slider>()->SetValue(0.25f);
    g.Object("SoundVolume")->GetComponent<platform::Slider>()->SetValue(0.5f);
    EXPECT_FLOAT_EQ(game::DataStorage::MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(game::DataStorage::SoundVolume(), 0.5f);

    ASSERT_TRUE(g.Press("VehicleInput 2"));
    // The stored choice is the index in the button's name.
    EXPECT_EQ(game::DataStorage::DrivingSelection(), 2);
    ASSERT_TRUE(g.Press("Cencle"));
    EXPECT_TRUE(g.Object("MainMenuPanal")->activeSelf());
    EXPECT_FALSE(g.Object("SettingsPanal")->activeSelf());
}

TEST(MainMenuScene, HelpPageAndExitConfirmationComeAndGoWithTheMainPanel) {
    Game g;
    g.Open(SceneOrder::kMainMenu);
    ASSERT_TRUE(g.Press("HelpButton"));
    EXPECT_FALSE(g.Object("MainMenuPanal")->activeSelf());
    EXPECT_TRUE(g.Object("HelpPanel")->activeSelf());
    ASSERT_TRUE(g.Press("Cencle"));
    EXPECT_FALSE(g.Object("HelpPanel")->activeSelf());
    EXPECT_TRUE(g.Object("MainMenuPanal")->activeSelf());

    ASSERT_TRUE(g.Press("ExitButton"));
    EXPECT_TRUE(g.Object("ExitPanal")->activeSelf());
    EXPECT_EQ(g.ads.Count(testing::AdsDouble::Op::ShowNativeAd, 4), 1);
    ASSERT_TRUE(g.Press("Cencle"));
    EXPECT_FALSE(g.Object("ExitPanal")->activeSelf());
    EXPECT_TRUE(g.Object("MainMenuPanal")->activeSelf());

    ASSERT_TRUE(g.Press("RateUs"));
    ASSERT_TRUE(g.Press("MoreappButton"));
    // Counts that each of the two buttons opened something outside the game; what they opened is
    // not compared.
    EXPECT_EQ(g.f.opened().opened().size(), 2u);
}

// ------------------------------------------------------------------------ vehicle selection

TEST(VehicleSelectionScene, BuysTheNextVehicleWithCashSetInTheStore) {
    Game g;
    // Stored before the scene opens, so the screen starts with this amount.
    game::DataStorage::Cash(5000);
    g.Open(SceneOrder::kVehicleSelection);
    auto& screen = g.Screen<game::BusSelection>();
    ASSERT_TRUE(g.Press("BusChange 0"));
    EXPECT_EQ(screen.bus_select, 1);
    // The next button is hidden while a vehicle that has not been bought is shown, and it returns
    // after the purchase below.
    EXPECT_FALSE(g.Object("next_btn")->activeSelf());
    // Pins the price that the later numbers rest on: 5000 - 1500 = 3500.
    ASSERT_EQ(screen.Price[1], 1500);

    ASSERT_TRUE(g.Press("BuyB"));
    EXPECT_EQ(game::DataStorage::VehicleStatus(1), 1);
    EXPECT_EQ(game::DataStorage::Cash(), 3500);
    EXPECT_EQ(screen.Totalcash->text, "3500$");
    EXPECT_TRUE(g.Sent("VS_MS_Buy_Btn_VID_1"));
    EXPECT_TRUE(g.Object("next_btn")->activeSelf());

    // Two steps back from vehicle 1 wrap to the dearest, which the cash does not cover.
    ASSERT_TRUE(g.Press("BusChange 1"));
    ASSERT_TRUE(g.Press("BusChange 1"));
    EXPECT_EQ(screen.bus_select, 9);
    // The refused tap must also leave the cash as it was, so the same 3500 is expected again.
    EXPECT_FALSE(g.Press("BuyB"));
    EXPECT_EQ(game::DataStorage::Cash(), 3500);
}

TEST(VehicleSelectionScene, CameraLooksAtEachVehicleFromItsViewpoint) {
    Game g;
    g.Open(SceneOrder::kVehicleSelection);
    auto& screen = g.Screen<game::BusSelection>();
    // Ten forward steps visit the ten vehicles and wrap round, which is why the selection is back
    // at 0 after the loop.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(screen.bus_select, i);
        const auto& camera = screen.camera->transform();
        const auto& view = screen.vehicalPos[static_cast<std::size_t>(i)]->transform();
        EXPECT_LT((camera.position() - view.position()).Length(), 1e-3f) << i;
        const GameObject* body = g.Object("Vehicle " + std::to_string(i));
        ASSERT_NE(body, nullptr);
        // Aims 1.5 above the vehicle's origin rather than at the origin itself. Both directions
        // have length 1, so their dot product is the cosine of the angle between them, and 0.95
        // allows about 18 degrees.
        const platform::Vec3 to_vehicle =
            (body->transform().position() + platform::Vec3{0, 1.5f, 0} - camera.position())
                .Normalized();
        EXPECT_GT(platform::Dot(camera.forward(), to_vehicle), 0.95f) << "vehicle " << i;
        ASSERT_TRUE(g.Press("BusChange 0"));
    }
    EXPECT_EQ(screen.bus_select, 0);
}

TEST(VehicleSelectionScene, UpgradePanelOpensAndTheFreeCashVideoPays) {
    Game g;
    // Both the plugin flag and the available video are set before the scene opens, so the screen
    // finds them from its first frame.
    game::PluginsInitialization::isPluginInitialized = true;
    g.ads.SetRewardedAvailable(true);
    g.Open(SceneOrder::kVehicleSelection);
    ASSERT_TRUE(g.Press("UpgradeButton"));
    EXPECT_TRUE(g.Object("UpgradePanal")->activeSelf());
    // The button accepts the tap even without cash; the missing money shows as the `cashbox`
    // panel, not as a refused press.
    ASSERT_TRUE(g.Press("Upgrade"));  // no cash yet
    EXPECT_TRUE(g.Object("cashbox")->activeSelf());

    ASSERT_TRUE(g.Press("freecash2"));
    // The double does not finish a video by itself, so the test raises the completion. The cash is
    // checked after it, with two frames in between for the screen to catch up.
    g.ads.RaiseRewardedCompleted();
    g.f.Step(2);
    EXPECT_EQ(game::DataStorage::Cash(), 1000);
    EXPECT_EQ(g.Screen<game::BusSelection>().Totalcash->text, "1000$");
}

TEST(VehicleSelectionScene, ABrokenCatalogLeavesAnEmptyShowroomAndSaysWhy) {
    // Declared before the engine fixture and so destroyed after it, which keeps the folder and the
    // `dir` captured below alive for as long as the build list may use them.
    testing::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    // This is well-formed JSON with a value of the wrong type, so it gets past parsing and fails
    // where the list is expected.
    std::ofstream(dir / "vehicles.json") << "{\"vehicles\": 3}";

    testing::EngineFixture f;
    f.engine().SetBuildList({{"VehicleSelection", [&](platform::Scene& s) {
                                  MenuScenes::BuildVehicleSelection(s, dir);
                              }}});
    f.engine().LoadSceneImmediately(0);
    f.Step(3);
    auto* screen = f.engine().FindObjectOfType<game::BusSelection>();
    // The screen component has to exist even without vehicles; only its list of viewpoints stays
    // empty.
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->vehicalPos.empty());
    bool said = false;
    // The message may be on any line of the log, and it has to name both the file and the entry at
    // fault.
    for (const auto& line : f.engine().log().Lines())
        said = said ||
               line.text.find("vehicles.json: \"vehicles\" must be a list") != std::string::npos;
    EXPECT_TRUE(said);
}

// -------------------------------------------------------------------------- level selection

TEST(SelectionScene, TheVideoCellOpensTheNextLevelAfterTheVideo) {
    Game g;
    game::PluginsInitialization::isPluginInitialized = true;
    g.Open(SceneOrder::kSelection);
    EXPECT_TRUE(g.Object("rewardObj 1")->activeSelf());
    // For the next level the tap starts a video instead of the level, and exactly one is asked
    // for.
    ASSERT_TRUE(g.Press("LevelSelect 1"));
    EXPECT_EQ(g.ads.Count(testing::AdsDouble::Op::ShowRewarded, 2), 1);
    // Completing the video raises the stored level to 1 and moves the glow to that cell. The scene
    // stays the same: the level is opened, not started.
    g.ads.RaiseRewardedCompleted();
    g.f.Step();
    EXPECT_EQ(game::DataStorage::Level(), 1);
    EXPECT_TRUE(g.Object("SelectionGlow 1")->activeSelf());
    EXPECT_EQ(g.scene(), "Selection");

    ASSERT_TRUE(g.Press("LevelSelect 5"));  // further on: the locked notice
    EXPECT_TRUE(g.Object("dialogues 0")->activeSelf());
    // The notice takes the place of the level list, and Cancel brings the list back.
    EXPECT_FALSE(g.Object("levels")->activeSelf());
    ASSERT_TRUE(g.Press("Cancel"));
    EXPECT_TRUE(g.Object("levels")->activeSelf());
}

}  // namespace
}  // namespace stunt::content
