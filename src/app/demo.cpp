/*
 * Builds a small scene in code, runs it for a fixed number of frames and prints log lines and a
 * closing summary. RunDemo prepares the engine first (log output, services, saved run count, build
 * list), then loads the scene and ticks it. While it ticks, Mover advances the car and Announcer
 * counts down on the banner it was given. The panel's buttons and slider reach the engine's
 * services only through their event listeners.
 */
#include "app/demo.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/app_services.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

using namespace stunt::platform;

// Drives a box along a straight line and reports what it passes.
class Mover : public Component {
  public:
    float speed = 10.0f;  // metres per second of game time
    void Update() override {
        // Scaling by the frame's time keeps the speed independent of the frame rate: at 10 m/s a
        // frame of 1/60 s moves the box about 0.17 m.
        transform().Translate(transform().forward() * (speed * engine().time().deltaTime()));
    }
};

// Counts down in a routine, then hides the banner with a scheduled call.
class Announcer : public Component {
  public:
    Ref<Text> banner;
    void Start() override {
        StartRoutine(CountDown());
        // Runs beside the routine, not after it. The three one-second waits bring "GO" about 3 s
        // in, so the banner stays up for about one more second.
        Invoke(&Announcer::HideBanner, 4.0f);
    }

  private:
    Routine CountDown() {
        for (int n = 3; n > 0; --n) {
            // The reference is tested at each use, so without a banner the countdown still reaches
            // the log.
            if (banner) banner->text = std::to_string(n);
            Say(fmt::format("countdown {}", n));
            co_await WaitForSeconds{1.0f};
        }
        if (banner) banner->text = "GO";
        Say("go");
    }
    void HideBanner() {
        if (banner) banner->gameObject().SetActive(false);
        Say("banner hidden");
    }
    void Say(const std::string& what) {
        engine().log().Info(fmt::format("[frame {:3}, t={:5.2f}s] {}", engine().time().frameCount(),
                                        engine().time().time(), what));
    }
};

// A panel that reaches the services the way menus do: a log line and an event, an outbound
// link, a saved volume, and a button that stays locked.
void BuildDemoPanel(GameObject& canvas) {
    GameObject& panel = canvas.CreateChild("Panel");
    panel.CreateChild("PlayButton").AddComponent<Button>([](Button& b) {
        // b refers to the component itself, not to a local copy, so the listener can still use it
        // after this initialiser has returned. The button holds the listener in its own event.
        b.onClick.AddListener([&b] {
            Engine& engine = b.engine();
            engine.log().Info("play pressed");
            if (Analytics* analytics = engine.analytics()) analytics->LogEvent("DemoPlay");
        });
    });
    panel.CreateChild("LinkButton").AddComponent<Button>([](Button& b) {
        b.onClick.AddListener([&b] { b.engine().urlOpener().Open("https://example.com/stunt"); });
    });
    panel.CreateChild("LockedButton").AddComponent<Button>([](Button& b) {
        b.interactable = false;
    });
    panel.CreateChild("Volume").AddComponent<Slider>([](Slider& s) {
        s.onValueChanged.AddListener(
            [&s](float v) { s.engine().preferences().SetFloat("Sound", v); });
    });
}

void BuildDemoScene(Scene& scene) {
    GameObject& car = scene.CreateObject("Car");
    car.SetTag("Player");
    car.AddComponent<Mover>();
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& banner = canvas.CreateChild("Banner");
    Text& text = banner.AddComponent<Text>();
    // The text must exist before this line, since the announcer gets its banner here and does not
    // look for one itself.
    canvas.AddComponent<Announcer>([&](Announcer& a) { a.banner = text; });
    BuildDemoPanel(canvas);
}

}  // namespace

std::vector<SceneEntry> DemoBuildList() {
    return {{"Demo", BuildDemoScene}};
}

void AddDemoOptions(CLI::App& cli, DemoOptions& options) {
    AddServiceOptions(cli, options.data_dir, options.settings_file);
    cli.add_option("--frames", options.frames, "Frames of 1/60 s to run")
        ->check(CLI::Range(1, 1000000));
}

int RunDemo(const DemoOptions& options) {
    const std::string& data_dir = options.data_dir;
    const std::string& settings_file = options.settings_file;
    const int frames = options.frames;

    Engine engine;
    Engine::SetCurrent(&engine);
    // Set before the services are installed, so that lines logged during their setup are printed
    // too.
    engine.log().SetSink([](const LogLine& line) { std::printf("%s\n", line.text.c_str()); });
    ServiceOptions services;
    services.data_directory = data_dir;
    services.settings_file = settings_file;
    InstallServices(engine, services);
    // The count lives in the preferences, so it is read only after InstallServices has been given
    // the data folder.
    int run = engine.preferences().GetInt("DemoRuns") + 1;
    engine.preferences().SetInt("DemoRuns", run);
    std::printf("demo run %d (saved progress in %s)\n", run, data_dir.c_str());

    engine.SetBuildList(DemoBuildList());
    engine.LoadSceneImmediately(0);
    // A fixed step makes game time depend on the frame count and not on the machine's speed. The
    // default 360 frames give 6 s, long enough to pass the banner's hiding at 4 s.
    for (int i = 0; i < frames; ++i)
        engine.Tick(1.0f / 60.0f);

    GameObject* car = engine.Find("Car");
    Vec3 p = car ? car->transform().position() : Vec3{};
    std::printf("ran %d frames headless: %.2f s of game time, car at z=%.1f m\n", frames,
                engine.time().time(), p.z);
    engine.preferences().Flush();
    // The engine is a local object, so the global pointer to it is cleared before it is destroyed.
    Engine::SetCurrent(nullptr);
    return 0;
}

}  // namespace stunt::app
