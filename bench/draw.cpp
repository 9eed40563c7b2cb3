// Drawing the game in a window: whole frames of the level with the most to draw while the
// autopilot drives it (the engine frame, the scene, the widgets, the swap), and the scene's
// drawing alone. 1280 x 720 in a hidden window, vsync off; under Xvfb that is Mesa's software
// renderer, as in CI. Run it with a display: xvfb-run -a -s '-screen 0 1280x720x24' CMD.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <GL/glcorearb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "content/build_list.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "desktop/play_session.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/autopilot.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/url_opener.h"
#include "support/engine_fixture.h"

namespace {

using namespace stunt;
using game::DataStorage;
using platform::Engine;
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The authored game on a fresh profile, one level loaded, in a hidden window.
class DrawSession {
  public:
    explicit DrawSession(int level)
        : dir_(fs::temp_directory_path() / ("stunt_draw_" + std::to_string(getpid()))) {
        testing::ResetStatics();
        fs::remove_all(dir_);
        engine_ = std::make_unique<Engine>();
        Engine::SetCurrent(engine_.get());
        engine_->log().SetSink({});
        app::ServiceOptions options;
        options.data_directory = dir_;
        options.seed = 1;
        app::InstallServices(*engine_, options);
        engine_->SetUrlOpener(std::make_unique<platform::RecordingUrlOpener>());
        engine_->SetBuildList(content::GameBuildList());
        DataStorage::current_level = level;
        DataStorage::current_vehicle = 0;
        DataStorage::CurrentMode(level < 10 ? 1 : 0);
        engine_->LoadSceneImmediately(game::SceneOrder::kGamePlay);
    }
    ~DrawSession() {
        session_.reset();
        engine_.reset();
        Engine::SetCurrent(nullptr);
        testing::ResetStatics();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    DrawSession(const DrawSession&) = delete;
    DrawSession& operator=(const DrawSession&) = delete;

    Engine& engine() { return *engine_; }
    desktop::PlaySession* session() { return session_.get(); }

    // Opens the window; false (with the reason) without a display.
    bool OpenWindow(std::string& error) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // silent, unless told otherwise
        desktop::PlaySessionOptions options;
        options.window.hidden = true;
        options.window.vsync = false;
        options.fixedFrameSeconds = kFrame;
        session_ = desktop::PlaySession::Open(*engine_, options, error);
        if (session_) session_->AddStandardLayers();
        return session_ != nullptr;
    }
    // Through the starting countdown, then the autopilot drives.
    bool StartDriving() {
        game::MainScript* main = game::MainScript::Instance();
        for (int i = 0; i < 1000 && !main->CanvasObj.GamePlayScreen->activeSelf(); ++i)
            engine_->Tick(kFrame);
        auto* bot = main->Player ? main->Player->GetComponent<platform::Autopilot>() : nullptr;
        if (!bot || !main->CanvasObj.GamePlayScreen->activeSelf()) return false;
        bot->Drive();
        return true;
    }
    std::size_t ActiveRenderers() {
        std::size_t n = 0;
        for (platform::Renderer* r : engine_->FindObjectsOfType<platform::Renderer>())
            n += r->isActiveAndEnabled() ? 1 : 0;
        return n;
    }

  private:
    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<desktop::PlaySession> session_;
};

// The level that puts the most renderers on screen, found by loading each one.
int MostDrawnLevel(std::size_t* renderers) {
    int best = 0;
    std::size_t most = 0;
    for (int level = 0; level < content::LevelFileLoader::kLevelCount; ++level) {
        DrawSession s(level);
        s.engine().Tick(kFrame);  // the set-up shows the level
        if (const std::size_t n = s.ActiveRenderers(); n > most) {
            most = n;
            best = level;
        }
    }
    *renderers = most;
    return best;
}

int HeaviestLevel(std::size_t* renderers) {
    static std::size_t most = 0;
    static const int level = MostDrawnLevel(&most);
    *renderers = most;
    return level;
}

// The window open and the autopilot driving, else the benchmark is skipped with the reason.
bool Ready(DrawSession& s, benchmark::State& state) {
    std::string error;
    if (s.OpenWindow(error) && s.StartDriving()) return true;
    state.SkipWithError(error.empty() ? "the run did not start" : error.c_str());
    return false;
}

// Whole window frames as `stunt play` runs them, the game clock at 1/60 s a frame.
void BM_HeaviestLevelWindowFrame(benchmark::State& state) {
    std::size_t renderers = 0;
    DrawSession s(HeaviestLevel(&renderers));
    if (!Ready(s, state)) return;
    long frames = 0;
    double wall = 0;
    for (auto _ : state) {
        const double t0 = WallSeconds();
        s.session()->Frame();
        glFinish();
        wall += WallSeconds() - t0;
        ++frames;
    }
    state.counters["fps"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
    state.counters["drawn"] = static_cast<double>(s.session()->sceneRenderer().drawn());
    state.SetLabel("level " + std::to_string(DataStorage::current_level) + ", " +
                   std::to_string(renderers) + " renderers");
}
BENCHMARK(BM_HeaviestLevelWindowFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The 3D scene alone, the same picture over and over.
void BM_HeaviestLevelSceneDraw(benchmark::State& state) {
    std::size_t renderers = 0;
    DrawSession s(HeaviestLevel(&renderers));
    if (!Ready(s, state)) return;
    for (int i = 0; i < 120; ++i)
        s.engine().Tick(kFrame);  // under way
    desktop::SceneRenderer& scene = s.session()->sceneRenderer();
    long frames = 0;
    double wall = 0;
    for (auto _ : state) {
        const double t0 = WallSeconds();
        scene.Draw(s.engine(), 1280, 720);
        glFinish();
        wall += WallSeconds() - t0;
        ++frames;
    }
    state.counters["fps"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
    state.counters["drawn"] = static_cast<double>(scene.drawn());
}
BENCHMARK(BM_HeaviestLevelSceneDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
