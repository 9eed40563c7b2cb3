// The authored game under load: building the gameplay scene with its 30 levels, the frame cost
// of the heaviest level while the autopilot drives it (physics apart from the rest), how much
// faster than real time the whole campaign drives, and the peak memory of it all.
//
// Each run is a fresh engine with the game's own services in a fresh data folder and the
// authored build list, the level chosen as the level selection would choose it. Frames are
// 1/60 s, as the tests step them. Times are this thread's CPU time unless named wall: the
// machine is shared, and wall time would count other work too.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "content/build_list.h"
#include "content/content_paths.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/autopilot.h"
#include "platform/engine.h"
#include "platform/physics_world.h"
#include "platform/url_opener.h"
#include "support/engine_fixture.h"

namespace {

using namespace stunt;
using game::DataStorage;
using platform::Engine;
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The engine's own physics world, with the CPU time of its steps summed. The engine has one
// physics slot and the game finds its world by type, so the timing is a subclass, not a wrapper;
// each step still runs exactly the world's own code, trigger and collision hooks included.
class TimedPhysicsWorld : public platform::PhysicsWorld {
  public:
    void Step(float dt) override {
        const double t0 = CpuSeconds();
        PhysicsWorld::Step(dt);
        seconds += CpuSeconds() - t0;
    }
    double seconds = 0;
};

// One fresh engine as the app starts it, torn down with its data folder at the end.
class Session {
  public:
    Session() : dir_(fs::temp_directory_path() / ("stunt_bench_" + std::to_string(getpid()))) {
        testing::ResetStatics();
        fs::remove_all(dir_);
        engine_ = std::make_unique<Engine>();
        Engine::SetCurrent(engine_.get());
        engine_->log().SetSink({});
        auto physics = std::make_unique<TimedPhysicsWorld>();
        physics_ = physics.get();
        engine_->SetPhysics(std::move(physics));  // kept by the services' own install
        app::ServiceOptions options;
        options.data_directory = dir_;
        options.seed = 1;
        app::InstallServices(*engine_, options);
        // A benchmark never opens a browser.
        engine_->SetUrlOpener(std::make_unique<platform::RecordingUrlOpener>());
        engine_->SetBuildList(content::GameBuildList());
    }
    ~Session() {
        engine_.reset();
        Engine::SetCurrent(nullptr);
        testing::ResetStatics();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine& engine() { return *engine_; }
    TimedPhysicsWorld& physics() { return *physics_; }
    game::MainScript& main() { return *game::MainScript::Instance(); }

    // What the level selection writes before it opens the gameplay scene.
    static void ChooseLevel(int level) {
        DataStorage::current_level = level;
        DataStorage::current_vehicle = 0;
        DataStorage::CurrentMode(level < 10 ? 1 : 0);
    }
    void Load() { engine_->LoadSceneImmediately(game::SceneOrder::kGamePlay); }

    // The first error line, or empty.
    std::string FirstError() const {
        for (const platform::LogLine& line : engine_->log().Lines())
            if (line.level == platform::LogLevel::Error) return line.text;
        return {};
    }

    // Steps through the starting countdown and hands the vehicle to the autopilot.
    bool StartDriving() {
        for (int i = 0; i < 1000 && !main().CanvasObj.GamePlayScreen->activeSelf(); ++i)
            engine_->Tick(kFrame);
        if (!main().CanvasObj.GamePlayScreen->activeSelf()) return false;
        auto* bot = main().Player->GetComponent<platform::Autopilot>();
        if (!bot) return false;
        bot->Drive();
        return true;
    }
    // Frames the run may take before the level's own time limit.
    int FrameLimit() {
        const auto level = static_cast<std::size_t>(DataStorage::current_level);
        return level < main().GameThings.size() ? main().GameThings[level].Time * 60 : 0;
    }

  private:
    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    TimedPhysicsWorld* physics_ = nullptr;
};

// The level with the most to simulate: track pieces plus elements, each element's own boards
// and bodies counted too. Read from the files, so it follows the authored campaign.
int HeaviestLevel(int* weight_out) {
    int heaviest = 0, most = -1;
    for (int i = 0; i < content::LevelFileLoader::kLevelCount; ++i) {
        const content::LevelFile file =
            content::LevelFileLoader::Load(content::ContentDirectory(), i);
        auto weight = static_cast<int>(file.level.pieces.size() + file.level.elements.size());
        for (const content::LevelElement& e : file.level.elements)
            weight += static_cast<int>(e.pieces.size());
        if (weight > most) {
            most = weight;
            heaviest = i;
        }
    }
    if (weight_out) *weight_out = most;
    return heaviest;
}

// Building the gameplay scene from the content directory, as the engine's scene load does: the
// controller, its screens, vehicles, environments and all 30 levels. The first frame after it
// (the Start hooks, which set the chosen level up) is counted apart.
void BM_GameplaySceneLoad(benchmark::State& state) {
    double first_frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Session s;
            Session::ChooseLevel(10);
            state.ResumeTiming();
            s.Load();
            state.PauseTiming();
            const double t0 = CpuSeconds();
            s.engine().Tick(kFrame);
            first_frame += CpuSeconds() - t0;
            if (std::string error = s.FirstError(); !error.empty())
                state.SkipWithError(error.c_str());
            if (s.main().GameThings.size() != 30u) state.SkipWithError("not 30 levels");
        }
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] =
        1e3 * first_frame /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_GameplaySceneLoad)->Unit(benchmark::kMillisecond);

// One whole drive of the heaviest level by the autopilot, from the end of the countdown to the
// level's completion; the counters are per frame. Physics is the world's step with the hooks it
// raises; logic is the rest of the frame (hooks, routines, services, end of frame).
void BM_HeaviestLevelFrame(benchmark::State& state) {
    int weight = 0;
    const int level = HeaviestLevel(&weight);
    double frame = 0, physics = 0, worst = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s;
        Session::ChooseLevel(level);
        s.Load();
        if (!s.StartDriving()) {
            state.SkipWithError("the run did not start");
            break;
        }
        const int limit = s.FrameLimit();
        const double physics_before = s.physics().seconds;
        state.ResumeTiming();
        int n = 0;
        for (; n < limit && !DataStorage::level_complete; ++n) {
            const double t0 = CpuSeconds();
            s.engine().Tick(kFrame);
            const double spent = CpuSeconds() - t0;
            frame += spent;
            worst = std::max(worst, spent);
        }
        state.PauseTiming();
        physics += s.physics().seconds - physics_before;
        frames += n;
        if (!DataStorage::level_complete) state.SkipWithError("the autopilot did not finish");
        state.ResumeTiming();
    }
    const double per = frames > 0 ? 1e6 / static_cast<double>(frames) : 0;
    state.counters["frame_us"] = frame * per;
    state.counters["physics_us"] = physics * per;
    state.counters["logic_us"] = (frame - physics) * per;
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["frames"] =
        static_cast<double>(frames) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel("level " + std::to_string(level) + ", weight " + std::to_string(weight));
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMillisecond);

// The whole campaign as the bot drives it: for each level a scene load, the countdown and the
// autopilot's drive to the level's completion. Simulated seconds are the game clock's.
void BM_CampaignDrive(benchmark::State& state) {
    double simulated = 0, cpu = 0, wall = 0;
    long frames = 0;
    for (auto _ : state) {
        for (int level = 0; level < content::LevelFileLoader::kLevelCount; ++level) {
            state.PauseTiming();
            Session s;
            Session::ChooseLevel(level);
            state.ResumeTiming();
            const double c0 = CpuSeconds(), w0 = WallSeconds();
            s.Load();
            bool started = s.StartDriving();
            const int limit = started ? s.FrameLimit() : 0;
            for (int n = 0; n < limit && !DataStorage::level_complete; ++n)
                s.engine().Tick(kFrame);
            cpu += CpuSeconds() - c0;
            wall += WallSeconds() - w0;
            state.PauseTiming();
            simulated += s.engine().time().timePrecise();
            frames += static_cast<long>(s.engine().time().frameCount());
            if (!DataStorage::level_complete)
                state.SkipWithError(("level " + std::to_string(level) + " did not finish").c_str());
            state.ResumeTiming();
        }
    }
    state.counters["sim_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["sim_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    state.counters["sim_s"] =
        simulated / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frames"] =
        static_cast<double>(frames) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_CampaignDrive)->Unit(benchmark::kSecond);

// Registered last, so it reads the process's peak after every run above.
void BM_PeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.iterations());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
