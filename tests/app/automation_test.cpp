/*
 * Checks the text commands that drive a running game, using a small scene built in memory. A
 * command line goes to Execute, or through RunAutomationLoop from a stream, and its answer comes
 * back as one line of JSON. The tests parse that answer and then look at the engine, the
 * preferences or the game's statics to see that the command did what it said. Game time moves as
 * commands such as frames, seconds and until run frames, so frame counts can be checked exactly.
 * Commands in one test share one engine, so later answers depend on earlier lines.
 */
#include "app/automation.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/analytics_tap.h"
#include "app/object_path.h"
#include "backends/local_social.h"
#include "core/data_storage.h"
#include "levelrun/time_system.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"
#include "support/recording_analytics.h"

namespace stunt {
namespace {

using nlohmann::json;
using platform::GameObject;

// Shows its object after a delay of game time.
class ShowLater : public platform::Component {
  public:
    // Has to be set before the delayed call in Start runs, which uses it without a check; the
    // fixture sets it while adding the component.
    platform::Ref<GameObject> target;
    void Start() override {
        // The delay counts game time from Start, so the object stays hidden until enough frames
        // have run, however long the test itself takes.
        Invoke([this] { target->SetActive(true); }, 1.0f);
    }
};

// A small menu: buttons (one locked, one under a hidden panel), a label, a bar, a slider, an
// object whose name holds a blank, and one that shows itself after a second.
class AutomationScene : public ::testing::Test {
  protected:
    AutomationScene() {
        // The services the program installs for automation: the events come through its
        // analytics tap, the social controls through the local social service.
        platform::Engine& engine = f.engine();
        engine.SetAnalytics(std::make_unique<app::AnalyticsTap>(
            std::make_unique<testing::RecordingAnalytics>(engine.mainThread())));
        backends::LocalSocial::Settings social;
        social.data_directory = scratch.path();
        engine.SetSocial(
            std::make_unique<backends::LocalSocial>(social, engine.mainThread(), engine.log()));
        GameObject& canvas = f.Create("Canvas");
        GameObject& panel = canvas.CreateChild("Panel");
        // One press leaves a trace in four places: the counter, the log, the analytics events and
        // the opened addresses. The test of `log`, `events` and `opened` reads the last three back
        // through commands.
        panel.CreateChild("PlayButton").AddComponent<platform::Button>([&](platform::Button& b) {
            b.onClick.AddListener([this, &b] {
                ++taps;
                b.engine().log().Info("play tapped");
                b.engine().analytics()->LogEvent("Tapped");
                b.engine().urlOpener().Open("https://example.com/play");
            });
        });
        panel.CreateChild("Locked").AddComponent<platform::Button>(
            [](platform::Button& b) { b.interactable = false; });
        // `volume` starts at -1, outside the slider's range of 0 to 1, so a test can tell that the
        // listener ran.
        panel.CreateChild("Volume").AddComponent<platform::Slider>([&](platform::Slider& s) {
            s.onValueChanged.AddListener([this](float v) { volume = v; });
        });
        // The parent is what gets switched off, so HiddenButton keeps activeSelf true while
        // activeInHierarchy is false, and it can't be pressed.
        GameObject& hidden = canvas.CreateChild("Hidden");
        hidden.CreateChild("HiddenButton").AddComponent<platform::Button>();
        hidden.SetActive(false);
        canvas.CreateChild("Label").AddComponent<platform::Text>([](platform::Text& t) {
            t.text = "Hello";
            t.color = {1, 0, 0, 1};
        });
        canvas.CreateChild("Bar").AddComponent<platform::Image>([](platform::Image& i) {
            i.filled = true;
            i.fillAmount = 0.25f;
        });
        canvas.CreateChild("Level Complete").transform().SetPosition({1, 2, 3});
        GameObject& later = canvas.CreateChild("Later");
        later.SetActive(false);
        // The component sits on Canvas, which is active, because Later itself starts inactive and
        // has to be switched on from outside.
        canvas.AddComponent<ShowLater>([&](ShowLater& s) { s.target = later; });
        // Drops whatever the setup logged, so that a test reading the log finds what its own
        // commands caused.
        f.engine().log().Clear();
    }

    // A script on the other end takes one line as one answer, so a line break inside an answer
    // would split it in two. Every command sent through here is checked for that.
    json Run(const std::string& line) {
        std::string answer = automation.Execute(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
        return json::parse(answer);
    }
    // The answer is a failure whose message holds `part`.
    void ExpectFailure(const std::string& line, const std::string& part) {
        json answer = Run(line);
        EXPECT_EQ(answer["ok"], false) << line;
        // If the answer has no error text, value() gives an empty one, in which `part` is not
        // found, so a missing message fails here too.
        EXPECT_NE(answer.value("error", "").find(part), std::string::npos)
            << line << " -> " << answer.dump();
    }

    int taps = 0;
    float volume = -1;
    testing::ScratchDir scratch{"automation"};  // outlives the engine, whose services save there
    testing::EngineFixture f;
    app::Automation automation{f.engine()};
};

TEST_F(AutomationScene, CommandsAnswerWithTheStateOfTheScene) {
    struct Case {
        const char* line;
        json expected;  // every key here must be in the answer with this value
    };
    // The rows run in order on one scene and their effects carry over: `frames 3` ends at frame 3,
    // `seconds 0.5` at 60 frames a second adds 30, and `scene` then reports frame 33. A row put in
    // between that runs frames would change these numbers.
    const Case cases[] = {
        {"get Canvas/Label", {{"ok", true}, {"text", "Hello"}, {"color", {1, 0, 0, 1}}}},
        {"get Label", {{"path", "Canvas/Label"}, {"activeInHierarchy", true}}},
        {"get /Canvas/Bar", {{"fill", 0.25}}},
        {"get Canvas/Level Complete", {{"position", {1, 2, 3}}, {"euler", {0, 0, 0}}}},
        {"get Level Complete", {{"path", "Canvas/Level Complete"}}},
        {"get HiddenButton",
         {{"activeSelf", true}, {"activeInHierarchy", false}, {"pressable", false}}},
        {"get Canvas/Panel/Volume", {{"value", 0}, {"min", 0}, {"max", 1}, {"interactable", true}}},
        {"get Canvas/Panel/Locked", {{"interactable", false}, {"pressable", false}}},
        {"slider Canvas/Panel/Volume 0.5", {{"ok", true}, {"value", 0.5}}},
        {"slider Volume 7", {{"value", 1}}},  // the slider clamps, as dragging would
        {"frames 3", {{"ok", true}, {"frames", 3}, {"frame", 3}}},
        {"seconds 0.5", {{"frames", 30}, {"frame", 33}}},
        {"seconds +0", {{"frames", 0}}},
        {"frames 0", {{"frames", 0}}},
        {"scene", {{"ok", true}, {"persistent", json::array()}, {"frame", 33}}},
        {"tap Canvas/Panel/PlayButton", {{"ok", true}, {"path", "Canvas/Panel/PlayButton"}}},
        {"  tap\tPlayButton  ", {{"ok", true}}},
        {"quit", {{"ok", true}, {"quit", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        json answer = Run(c.line);
        // Compares just the keys named in the row, so an answer may gain a field without a change
        // here.
        for (const auto& [key, value] : c.expected.items()) {
            ASSERT_TRUE(answer.contains(key)) << answer.dump();
            EXPECT_EQ(answer[key], value) << key << " in " << answer.dump();
        }
    }
    // Two rows tap the button, one by its full path and one by its bare name with stray blanks and
    // a tab around the words. The slider ends at 1, as the 7 was clamped to its maximum.
    EXPECT_EQ(taps, 2);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_TRUE(automation.finished());
}

// What the front end draws and plays, as the automation reads it.
TEST_F(AutomationScene, MediaFieldsTheSkyAndComponentListsAnswer) {
    GameObject& camera = f.Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>([](platform::Camera& c) { c.farClipPlane = 2000; });
    auto& source = camera.AddComponent<platform::AudioSource>([](platform::AudioSource& a) {
        a.clip = std::make_shared<platform::AudioClip>(platform::AudioClip{"menu_music", 96});
        a.volume = 0.5f;
        a.loop = true;
    });
    source.Play();
    // This camera has no MainCamera tag, so it must answer mainCamera false. Its farClipPlane is
    // left alone, so the 1000 expected below is the default.
    f.Create("Side Camera").AddComponent<platform::Camera>();
    auto look = std::make_shared<platform::Material>("track", "Standard");
    look->SetMainTexture(std::make_shared<platform::Texture>("asphalt", 2, 2));
    // 0.25 is exact in binary, as are the 0.5 and 12.5 used in this test, so it compares equal
    // after going from float to text and back to a double.
    look->SetFloat("_Glossiness", 0.25f);
    GameObject& road = f.Create("Road");
    road.AddComponent<platform::Renderer>([&](platform::Renderer& r) { r.materials = {look}; });
    road.AddComponent<platform::Animator>().SetEnabled(false);
    auto sky = std::make_shared<platform::Material>("space_sky", "Skybox/Cubemap");
    sky->SetTexture("_Tex", std::make_shared<platform::Texture>("stars", 1, 1));
    sky->SetFloat("_Rotation", 12.5f);

    // nlohmann/json reads a braced list as an object when each element is a pair that starts with
    // a string, so this is an object with one key and not a nested array. The rows below rely on
    // the same rule.
    const json texture = {{"_MainTex", "asphalt"}};
    struct Case {
        const char* line;
        json expected;
    };
    const Case cases[] = {
        {"get Main Camera",
         {{"farClipPlane", 2000},
          {"mainCamera", true},
          {"clip", "menu_music"},
          {"volume", 0.5},
          {"loop", true},
          {"playing", true}}},
        {"get Side Camera", {{"farClipPlane", 1000}, {"mainCamera", false}}},
        {"get Road",
         {{"animator", false},
          {"materials",
           {{{"name", "track"},
             {"shader", "Standard"},
             {"textures", texture},
             {"floats", {{"_Glossiness", 0.25}}}}}}}},
        {"components Road",
         {{"path", "Road"},
          {"components",
           {{{"type", "Renderer"}, {"enabled", true}},
            {{"type", "Animator"}, {"enabled", false}}}}}},
        {"sky", {{"sky", nullptr}, {"rotation", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        json answer = Run(c.line);
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(answer.value(key, json()), value) << key << " in " << answer.dump();
    }
    // The command reads the render settings when it runs, so the sky that was null in the last row
    // now answers with its material, and `rotation` comes from that material's _Rotation value.
    f.engine().renderSettings().skybox = sky;
    json answer = Run("sky");
    EXPECT_EQ(answer["sky"]["name"], "space_sky");
    EXPECT_EQ(answer["sky"]["textures"], json({{"_Tex", "stars"}}));
    EXPECT_EQ(answer["rotation"], 12.5);
    ExpectFailure("components Nowhere", "no object");
    ExpectFailure("sky now", "usage");
}

TEST_F(AutomationScene, ATapThatQuitsTheGameSaysSo) {
    f.Create("Exit").AddComponent<platform::Button>(
        [](platform::Button& b) { b.onClick.AddListener([&b] { b.engine().Quit(); }); });
    // An ordinary tap has no `quit` key, so value() falls back to null. The check after it
    // compares the whole answer, so even one extra key there would fail.
    EXPECT_EQ(Run("tap Canvas/Panel/PlayButton").value("quit", json()), json());
    EXPECT_EQ(Run("tap Exit"), json({{"ok", true}, {"path", "Exit"}, {"quit", true}}));
    EXPECT_TRUE(automation.finished());
}

TEST_F(AutomationScene, ListShowsEveryButtonWithWhetherItCanBePressed) {
    json answer = Run("list");
    ASSERT_EQ(answer["ok"], true);
    std::vector<std::pair<std::string, bool>> buttons;
    for (const json& b : answer["buttons"])
        buttons.emplace_back(b["path"], b["pressable"]);
    // The order is that of the hierarchy: the children of Panel before those of Hidden, and within
    // Panel the order of creation. Buttons that can't be pressed are listed too, while sliders
    // have a list of their own.
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, bool>>{
                           {"Canvas/Panel/PlayButton", true},
                           {"Canvas/Panel/Locked", false},
                           {"Canvas/Hidden/HiddenButton", false},
                       }));
    ASSERT_EQ(answer["sliders"].size(), 1u);
    EXPECT_EQ(answer["sliders"][0]["path"], "Canvas/Panel/Volume");
}

TEST_F(AutomationScene, BadInputIsRefusedWithAClearErrorAndChangesNothing) {
    // Pairs a line with a part of its error. Some numbers sit just past a limit: 2147483648 is one
    // above the largest 32-bit integer, 1e39 is above the largest float (about 3.4e38) and 1e400
    // above the largest double. Arguments are checked before the target is looked for: `drive 2 0
    // 0 0` reports the range although this scene has no vehicle, while `drive 0.5 0 0 0` passes
    // that check and fails on the missing vehicle.
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty command"},
        {" \t ", "empty command"},
        {"jump", "unknown command 'jump'"},
        {"FRAMES 1", "unknown command"},
        {std::string(5000, 'x'), "longer than 4096"},
        {"frames " + std::string(4100, '1'), "longer than 4096"},
        {"frames", "usage: frames N"},
        {"frames 5 6", "usage"},
        {"frames -1", "0 to 1000000"},
        {"frames 1000001", "0 to 1000000"},
        {"frames 99999999999999999999999", "0 to 1000000"},
        {"frames 1.5", "0 to 1000000"},
        {"frames 1e3", "0 to 1000000"},
        {"frames 0x10", "0 to 1000000"},
        {"frames 12abc", "0 to 1000000"},
        {"frames +-3", "0 to 1000000"},
        {"seconds nan", "0 to 100000"},
        {"seconds inf", "0 to 100000"},
        {"seconds -0.5", "0 to 100000"},
        {"seconds 100001", "0 to 100000"},
        {"seconds 1e400", "0 to 100000"},
        {"until Canvas/Label sideways 1", "active or inactive"},
        {"until Canvas/Label active nan", "TIMEOUT"},
        {"until active 1", "usage"},
        {"tap", "usage: tap PATH"},
        {"tap Nowhere", "no object 'Nowhere'"},
        {"tap Canvas/Label", "has no button"},
        {"tap Canvas/Panel/Locked", "not interactable"},
        {"tap Canvas/Hidden/HiddenButton", "not active"},
        {"tap Canvas//PlayButton", "no object"},
        {"tap Nowhere/PlayButton", "no object"},
        {"get", "usage: get PATH"},
        {"slider Canvas/Panel/Volume nan", "finite number"},
        {"slider Canvas/Panel/Volume", "usage"},  // the path is the line before VALUE
        {"slider Canvas/Label 0.5", "has no slider"},
        {"pref set Cash int 1.5", "32-bit integer"},
        {"pref set Cash int 2147483648", "32-bit integer"},
        {"pref set Cash float inf", "finite float"},
        {"pref set Cash float 1e39", "finite float"},
        {"pref set Cash double 1", "expected int or float"},
        {"pref get", "usage"},
        {"static NoSuch.value", "unknown value"},
        {"static set DataStorage.current_level 5000000", "-1000000 to 1000000"},
        {"static set TimeSystem.time nan", "finite number"},
        {"static set DataStorage.IsPause maybe", "true or false"},
        {"static", "usage"},
        {"events 1", "usage"},
        {"drive 2 0 0 0", "from 0 to 1"},
        {"drive 1 0 0", "usage"},
        {"drive 0.5 0 0 0", "no vehicle"},
        {"teleport 0 0 0", "usage"},
        {"teleport 0 nan 0 0", "within"},
        {"teleport 0 0 0 0", "no vehicle"},
        {"autopilot maybe", "usage"},
        {"device date 2023-02-29", "real date"},
        {"device date 2024-13-01", "real date"},
        {"device date 2024-1-011", "real date"},
        {"device date +024-01-01", "real date"},
        {"device memory -5", "0 to 1048576"},
        {"device network maybe", "on, off or carrier"},
        {"device cpu 4", "memory, network or date"},
        {"social maybe", "succeed or refuse"},
        {"ads state", "no local ad network"},
        {"quit now", "usage"},
        {"fps 2", "3 to 1000"},
        {"fps 1001", "3 to 1000"},
        {"fps 2.5", "3 to 1000"},
        {"fps 10 20", "usage"},
    };
    for (const auto& [line, part] : cases) {
        // Cut to 40 characters because two of the rows are thousands of characters long.
        SCOPED_TRACE(line.substr(0, 40));
        ExpectFailure(line, part);
    }
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(f.engine().preferences().HasKey("Cash"));
    EXPECT_EQ(game::DataStorage::current_level, 0);
    // A refused `frames`, `seconds` or `until` must stop before its first frame, so the count is
    // still 0 after all the rows.
    EXPECT_EQ(f.engine().time().frameCount(), 0u);
    EXPECT_EQ(automation.fps(), 60);
    EXPECT_FALSE(automation.finished());
}

// Every frame after `fps N` lasts 1/N s: seconds and timeouts count frames at that rate, and the
// game clock follows.
TEST_F(AutomationScene, TheFrameRateSetsTheLengthOfEveryLaterFrame) {
    EXPECT_EQ(Run("fps")["fps"], 60);
    // The time the game should show by now. It runs on across the rates, because the engine is the
    // same for all of them.
    double clock = 0;
    for (int fps : {10, 144, 240, 3}) {
        SCOPED_TRACE(fps);
        const json set = Run("fps " + std::to_string(fps));
        EXPECT_EQ(set["fps"], fps);
        EXPECT_FLOAT_EQ(set["frameTime"].get<float>(), 1.0f / static_cast<float>(fps));
        const json ran = Run("seconds 2");
        EXPECT_EQ(ran["frames"], 2 * fps);
        clock += 2;
        // Lengths such as 1/144 s have no exact binary value and their rounding adds up over
        // hundreds of frames, so the clock is compared within 0.0001.
        EXPECT_NEAR(ran["time"].get<double>(), clock, 1e-4);
        // At 3 frames a second, half a second is 1.5 frames and (3 + 1) / 2 gives 2. For an even
        // rate the added 1 is lost in the integer division: (10 + 1) / 2 gives 5.
        const int half_second_frames = (fps + 1) / 2;  // whole frames, rounded up
        ExpectFailure("until Nowhere active 0.5",
                      "after " + std::to_string(half_second_frames) + " frames");
        // A wait that times out has still run its frames. At 3 a second its 2 frames last about
        // 0.667 s and not the 0.5 s asked for, so the clock moves by the frames and not by the
        // timeout.
        clock += half_second_frames / static_cast<double>(fps);
    }
}

TEST_F(AutomationScene, AnswersStayValidJsonForInvalidText) {
    // The bytes ff and fe never occur in valid UTF-8, and by default dump() in nlohmann/json
    // throws on such text. The error for an unknown object names the path it was given, so bad
    // bytes have to be handled before the answer is written.
    json answer = Run("tap \xff\xfe");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(Run("get \x01")["ok"], false);
}

TEST_F(AutomationScene, UntilStepsToTheChangeOrFailsAtTheTimeout) {
    // Shown 1 s into the game: the frame whose game clock reaches 1 s runs the call.
    json shown = Run("until Canvas/Later active 2");
    ASSERT_EQ(shown["ok"], true) << shown.dump();
    EXPECT_EQ(shown["reached"], true);
    // Sixty lengths of 1/60 s can add up to just under 1 s in floating point, and then one more
    // frame is needed.
    EXPECT_GE(shown["frames"].get<int>(), 60);
    EXPECT_LE(shown["frames"].get<int>(), 61);
    // Already there: no frame runs.
    EXPECT_EQ(Run("until Later active 5")["frames"], 0);

    ExpectFailure("until Canvas/Later inactive 0.5",
                  "timeout: 'Canvas/Later' not inactive after 30");
    // The wait that was met at once added no frames, and the one that timed out added 30, which is
    // 0.5 s at 60 frames a second.
    EXPECT_EQ(f.engine().time().frameCount(), shown["frames"].get<std::uint64_t>() + 30);
    // A missing object never turns active, and counts as inactive.
    ExpectFailure("until Nowhere active 0.1", "not active after 6 frames");
    EXPECT_EQ(Run("until Nowhere inactive 1")["frames"], 0);
}

TEST_F(AutomationScene, PreferencesAndStaticsRoundTrip) {
    // Keys may hold blanks; the type and value are the last two words.
    EXPECT_EQ(Run("pref set Stars 12 int 3")["int"], 3);
    // After `pref get` and `pref delete` the whole rest of the line is the key, so a key with a
    // blank needs no quotes.
    json stars = Run("pref get Stars 12");
    EXPECT_EQ(stars["key"], "Stars 12");
    EXPECT_EQ(stars["exists"], true);
    EXPECT_EQ(stars["int"], 3);
    EXPECT_EQ(f.engine().preferences().GetInt("Stars 12"), 3);
    Run("pref set Sound float 0.25");
    EXPECT_FLOAT_EQ(f.engine().preferences().GetFloat("Sound"), 0.25f);
    EXPECT_EQ(Run("pref get Sound")["float"], 0.25);
    // The lowest 32-bit integer is still accepted. The LL suffix makes the literal 64 bits wide,
    // since 2147483648 doesn't fit an int before the minus is applied.
    EXPECT_EQ(Run("pref set Cash int -2147483648")["int"], -2147483648LL);
    Run("pref delete Stars 12");
    EXPECT_EQ(Run("pref get Stars 12")["exists"], false);
    EXPECT_EQ(Run("pref sync")["synced"], true);

    struct Case {
        const char* name;
        const char* text;
        json value;
    };
    // For the true-or-false values the words true, 1 and on all mean true. The timeFormat row
    // shows that a text value is the rest of the line, blank included.
    const Case cases[] = {
        {"DataStorage.current_level", "15", 15},
        {"DataStorage.current_vehicle", "-2", -2},
        {"DataStorage.level_complete", "true", true},
        {"DataStorage.Level_Fail", "1", true},
        {"DataStorage.IsPause", "on", true},
        {"DataStorage.InBrakezone", "true", true},
        {"DataStorage.AutoBraking", "false", false},
        {"TimeSystem.time", "12.5", 12.5},
        {"TimeSystem.timeFormat", "01:05 left", "01:05 left"},
        {"TimeSystem.check", "true", true},
        {"TimeSystem.TotalTime", "120", 120.0},
        {"PluginsInitialization.isPluginInitialized", "true", true},
        {"PluginsInitialization.isRewarded", "true", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json set = Run(std::string("static set ") + c.name + " " + c.text);
        EXPECT_EQ(set["value"], c.value) << set.dump();
        // Asks again with a separate command, so that the value comes from what was stored and not
        // just from the answer to `static set`.
        EXPECT_EQ(Run(std::string("static ") + c.name)["value"], c.value);
    }
    EXPECT_EQ(game::DataStorage::current_level, 15);
    EXPECT_FLOAT_EQ(game::TimeSystem::time, 12.5f);
    EXPECT_EQ(game::TimeSystem::timeFormat, "01:05 left");
    // Ties the table to the program: a value added to the list needs a row above, or the counts
    // differ.
    EXPECT_EQ(Run("static list")["values"].size(), std::size(cases));
}

TEST_F(AutomationScene, EventsLogAndOpenedAddressesAreDrainedByEachCall) {
    Run("tap PlayButton");
    EXPECT_EQ(Run("events")["events"], json::array({"Tapped"}));
    EXPECT_EQ(Run("events")["events"], json::array());

    // Searched for one line and not compared as a whole, so other lines logged by the tap don't
    // matter.
    json lines = Run("log")["lines"];
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), json{{"level", "info"}, {"text", "play tapped"}}),
        lines.end())
        << lines.dump();
    // The `log` call before this one emptied the log, so the next answer must hold this line and
    // nothing else.
    f.engine().log().Error("broken");
    EXPECT_EQ(Run("log")["lines"], json::array({{{"level", "error"}, {"text", "broken"}}}));
    EXPECT_EQ(Run("log")["lines"], json::array());

    EXPECT_EQ(Run("opened")["urls"], json::array({"https://example.com/play"}));
    EXPECT_EQ(Run("opened")["urls"], json::array());
}

TEST_F(AutomationScene, SocialAndDeviceControls) {
    Run("social refuse");
    // Both start as the opposite of what is expected, so a callback that never runs is noticed.
    // The callback holds them by reference and is answered while the frames below run, so they
    // have to live until then.
    bool answered = false, accepted = true;
    f.engine().social()->ReportProgress("a1", 100, [&](bool ok) {
        answered = true;
        accepted = ok;
    });
    Run("frames 2");
    EXPECT_TRUE(answered);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Run("social succeed")["refuse"], false);

    EXPECT_EQ(Run("device memory 512")["memory"], 512);
    EXPECT_EQ(f.engine().device().systemMemoryMB(), 512);
    Run("device network off");
    EXPECT_EQ(f.engine().device().reachability(), platform::NetworkReachability::NotReachable);
    Run("device network on");
    EXPECT_EQ(f.engine().device().reachability(), platform::NetworkReachability::ViaLocalArea);
    for (const char* day : {"2024-02-29", "2031-12-31", "1999-06-15"}) {
        SCOPED_TRACE(day);
        // The answer is checked first and the device clock after it, so a date that is echoed
        // correctly but stored a day off, as can happen around a leap day or the end of a year, is
        // caught.
        EXPECT_EQ(Run(std::string("device date ") + day)["date"], day);
        platform::LocalDateTime now = f.engine().device().LocalNow();
        EXPECT_EQ(fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day), day);
    }
}

TEST(ObjectPath, ResolvesPathsFromRootsAndBareNamesActiveFirst) {
    testing::EngineFixture f;
    GameObject& first = f.Create("A");
    // This first root named A has no B, so "A/B" can be found only by going on to the next root of
    // the same name.
    first.CreateChild("X");
    GameObject& second = f.Create("A");
    GameObject& wanted = second.CreateChild("B");
    // The inactive twin is created first, so simply taking the first match would give the wrong
    // one while the other is active.
    GameObject& hidden_twin = f.Create("Twin");
    hidden_twin.SetActive(false);
    GameObject& shown_twin = f.Create("Twin");
    GameObject& kept = f.Create("Keeper");
    GameObject& kept_child = kept.CreateChild("Inside");
    // A persistent object must be found as the others are, both by a path from it and by the bare
    // name of its child.
    f.engine().MarkPersistent(kept);
    GameObject& deep = wanted.CreateChild("C");
    GameObject& canvas = f.Create("Canvas");
    // Two children of Canvas are named Offer and the closed one comes first. "Offer/Watch" starts
    // from a bare name, so the active Offer wins; "Canvas/Offer/Watch" starts at a root and takes
    // the first match, although it is closed.
    GameObject& closed_offer = canvas.CreateChild("Offer");
    closed_offer.SetActive(false);
    GameObject& closed_watch = closed_offer.CreateChild("Watch");
    GameObject& open_watch = canvas.CreateChild("Offer").CreateChild("Watch");

    platform::Engine& e = f.engine();
    EXPECT_EQ(app::ResolveObjectPath(e, "A/B"), &wanted);  // the second root named A holds B
    // A path that starts below the roots: its first object is found as a bare name would be.
    EXPECT_EQ(app::ResolveObjectPath(e, "B/C"), &deep);
    EXPECT_EQ(app::ResolveObjectPath(e, "Offer/Watch"), &open_watch);
    EXPECT_EQ(app::ResolveObjectPath(e, "Canvas/Offer/Watch"), &closed_watch);  // from the root
    EXPECT_EQ(app::ResolveObjectPath(e, "/A/B"), &wanted);
    EXPECT_EQ(app::ResolveObjectPath(e, "Twin"), &shown_twin);
    EXPECT_EQ(app::ResolveObjectPath(e, "Keeper/Inside"), &kept_child);
    EXPECT_EQ(app::ResolveObjectPath(e, "Inside"), &kept_child);
    shown_twin.SetActive(false);
    // With both twins inactive there is no active one to prefer, and the one created first is
    // taken.
    EXPECT_EQ(app::ResolveObjectPath(e, "Twin"), &hidden_twin);
    // An empty part between or after slashes matches nothing. Nor does a name that exists
    // elsewhere: X has no child B, and "C/B" swaps parent and child.
    for (const char* missing : {"", "/", "A/", "A//B", "X/B", "A/B/D", "C/B", "Nope"})
        EXPECT_EQ(app::ResolveObjectPath(e, missing), nullptr) << missing;
    // The path is written without a leading slash, so it can be passed to ResolveObjectPath again,
    // though with roots of equal names it may find another object.
    EXPECT_EQ(app::ObjectPath(wanted), "A/B");
    EXPECT_EQ(app::ObjectPath(kept_child), "Keeper/Inside");
}

TEST(AutomationLoop, AnswersEveryLineUntilQuitAndRefusesOverlongLines) {
    testing::EngineFixture f;
    app::Automation automation(f.engine());
    // Six lines give five answers. The carriage return after `frames 2` does no harm, the 10000
    // characters get a single refusal instead of being cut into several commands, the blank line
    // is answered as well, and `quit` ends the loop before the last line.
    std::istringstream in("frames 2\r\n" + std::string(10000, 'z') + "\n\nscene\nquit\nframes 5\n");
    std::ostringstream out;
    app::RunAutomationLoop(automation, in, out);
    std::vector<json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        answers.push_back(json::parse(line));
    ASSERT_EQ(answers.size(), 5u) << out.str();
    EXPECT_EQ(answers[0]["frames"], 2);
    EXPECT_EQ(answers[1]["error"], "line longer than 4096 bytes");
    EXPECT_EQ(answers[2]["error"], "empty command");
    EXPECT_EQ(answers[3]["ok"], true);
    EXPECT_EQ(answers[4]["quit"], true);
    EXPECT_EQ(f.engine().time().frameCount(), 2u);  // nothing after quit
}

TEST(AutomationLoop, AnswersALastLineWithoutNewline) {
    testing::EngineFixture f;
    app::Automation automation(f.engine());
    // The last line ends with the stream and not with a line break. It must still run, which the
    // frame number 2 shows, and its answer must still end in a line break, which makes the count
    // below 2.
    std::istringstream in("frames 1\nframes 1");
    std::ostringstream out;
    app::RunAutomationLoop(automation, in, out);
    const std::string text = out.str();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(json::parse(text.substr(text.find('\n') + 1))["frame"], 2);
}

}  // namespace
}  // namespace stunt
