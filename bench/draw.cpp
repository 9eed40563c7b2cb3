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
#include "desktop/scene_renderer.h"
#include "game_session.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/media/renderer.h"
#include "platform/scene/engine.h"
#include "platform/services/url_opener.h"
#include "platform/vehicle/autopilot.h"

namespace {

using namespace stunt;
using game::DataStorage;
using platform::Engine;

using bench::kFrame;

constexpr int kWarmUpFrames = 10;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The authored game on a fresh profile, one level loaded, in a hidden window.
class DrawSession {
  public:
    explicit DrawSession(int level) : game_("stunt_draw") {
        bench::GameSession::ChooseLevel(level);
        game_.LoadGameplay();
    }
    DrawSession(const DrawSession&) = delete;
    DrawSession& operator=(const DrawSession&) = delete;
    ~DrawSession() = default;

    Engine& engine() { return game_.engine(); }
    desktop::PlaySession* session() { return session_.get(); }

    // Opens the window; false (with the reason) without a display.
    bool OpenWindow(std::string& error) {
        // Silent, unless told otherwise; set before the window starts any thread.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // NOLINT(concurrency-mt-unsafe)
        desktop::PlaySessionOptions options;
        options.window.hidden = true;
        options.window.vsync = false;
        options.fixedFrameSeconds = kFrame;
        session_ = desktop::PlaySession::Open(engine(), options, error);
        if (session_) session_->AddStandardLayers();
        return session_ != nullptr;
    }
    bool StartDriving() { return game_.StartDriving(); }
    std::size_t ActiveRenderers() {
        std::size_t n = 0;
        for (platform::Renderer* r : engine().FindObjectsOfType<platform::Renderer>())
            n += r->isActiveAndEnabled() ? 1 : 0;
        return n;
    }

  private:
    bench::GameSession game_;  // first, so that the window goes before the engine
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
// A few frames are drawn first: the first ones upload the level's textures (and build their
// mipmaps), a cost of loading, not of every frame.
bool Ready(DrawSession& s, benchmark::State& state) {
    std::string error;
    if (s.OpenWindow(error) && s.StartDriving()) {
        for (int i = 0; i < kWarmUpFrames; ++i)
            s.session()->Frame();
        return true;
    }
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
    state.counters["culled"] = static_cast<double>(s.session()->sceneRenderer().culled());
    state.counters["triangles"] = static_cast<double>(s.session()->sceneRenderer().triangles());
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
    state.counters["culled"] = static_cast<double>(scene.culled());
    state.counters["triangles"] = static_cast<double>(scene.triangles());
}
BENCHMARK(BM_HeaviestLevelSceneDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
