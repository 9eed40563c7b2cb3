// The authored game under load: building the gameplay scene with its 30 levels and tearing it
// down, the frame cost of the heaviest level while the autopilot drives it (physics apart from
// the rest), how much faster than real time the whole campaign drives and whether it drives the
// same every time (driven directly, and by `stunt bot --all` through the menus), and the peak
// memory of it all.
//
// Each run is a fresh engine with the game's own services in a fresh data folder, seeded as the
// bot seeds them, and the authored build list, the level chosen as the level selection would
// choose it. Frames are 1/60 s, as the tests step them. Totals are this thread's CPU time where
// named cpu: the machine is shared, and wall time would count other work too. Within a frame
// the steady clock splits the time: reading this thread's CPU clock is a system call of about a
// microsecond, as long as a tenth of a frame, while the steady clock costs some tens of
// nanoseconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/bot_command.h"
#include "content/build_list.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "game_session.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "menus/scene_order.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services/url_opener.h"
#include "platform/vehicle/autopilot.h"
#include "support/engine_fixture.h"

namespace {

using namespace stunt;
using game::DataStorage;
using platform::Engine;

using bench::kFirstStuntLevel;
using bench::kFrame;
constexpr int kLevelCount = content::LevelFileLoader::kLevelCount;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double PerIteration(double total, const benchmark::State& state) {
    return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// FNV-1a over the bytes of the values that make up a run's outcome.
class Fingerprint {
  public:
    template <class T>
    void Add(const T& value) {
        std::array<unsigned char, sizeof(T)> bytes{};
        std::memcpy(bytes.data(), &value, sizeof(T));
        for (unsigned char b : bytes)
            hash_ = (hash_ ^ b) * 1099511628211ull;
    }
    std::uint64_t value() const { return hash_; }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The engine's own physics world, with the time of its steps summed. The engine has one physics
// slot and the game finds its world by type, so the timing is a subclass, not a wrapper; each
// step still runs exactly the world's own code, trigger and collision hooks included.
class TimedPhysicsWorld : public platform::PhysicsWorld {
  public:
    void Step(float dt) override {
        const double t0 = WallSeconds();
        PhysicsWorld::Step(dt);
        seconds += WallSeconds() - t0;
    }
    double seconds = 0;
};

// One fresh game, its physics steps timed.
class Session {
  public:
    Session() {
        auto physics = std::make_unique<TimedPhysicsWorld>();
        physics_ = physics.get();
        game_ = std::make_unique<bench::GameSession>("stunt_bench", std::move(physics));
    }

    Engine& engine() { return game_->engine(); }
    double physicsSeconds() const { return physics_->seconds; }
    game::MainScript& main() { return game_->main(); }

    static void ChooseLevel(int level) { bench::GameSession::ChooseLevel(level); }
    void Load() { game_->LoadGameplay(); }

    // The first error line, or empty.
    std::string FirstError() {
        for (const platform::LogLine& line : engine().log().Lines())
            if (line.level == platform::LogLevel::Error) return line.text;
        return {};
    }

    // Loads the level, steps through the starting countdown and hands the vehicle to the
    // autopilot. False when the run did not start.
    bool Start(int level) {
        ChooseLevel(level);
        Load();
        if (!game_->StartDriving()) return false;
        drive_frames_ = 0;
        return true;
    }
    void Frame() {
        engine().Tick(kFrame);
        ++drive_frames_;
    }
    bool Finished() const { return DataStorage::level_complete; }
    // Finished, or out of the frames the level's own time limit allows.
    bool Over() {
        const auto level = static_cast<std::size_t>(DataStorage::current_level);
        const int limit = level < main().GameThings.size() ? main().GameThings[level].Time * 60 : 0;
        return Finished() || drive_frames_ >= limit;
    }
    // Starts the level and drives it to its end; false when it did not finish.
    bool Play(int level) {
        if (!Start(level)) return false;
        while (!Over())
            Frame();
        return Finished();
    }
    // The level's outcome as a later replay would compare it.
    void AddOutcome(Fingerprint& print) {
        print.Add(drive_frames_);
        print.Add(game::TimeSystem::time);
        print.Add(main().respawnsUsed());
        print.Add(main().Player->transform().position());
        print.Add(main().Player->transform().rotation());
        print.Add(DataStorage::Cash());
        print.Add(DataStorage::Stars(DataStorage::current_level));
    }
    std::size_t colliders() { return platform::PhysicsWorld::Of(engine())->colliderCount(); }

  private:
    TimedPhysicsWorld* physics_ = nullptr;
    std::unique_ptr<bench::GameSession> game_;
    int drive_frames_ = 0;
};

// The order of a whole campaign on a fresh profile: the stunt levels, which open the second
// mode, then the parking levels.
std::vector<int> CampaignOrder() {
    std::vector<int> order;
    for (int level = kFirstStuntLevel; level < kLevelCount; ++level)
        order.push_back(level);
    for (int level = 0; level < kFirstStuntLevel; ++level)
        order.push_back(level);
    return order;
}

// The level with the most colliders in the physics world once it is set up: the track pieces
// and element volumes its frames must handle. Found at run time, so it follows the campaign as
// authored; counted rather than timed, because on the shared machine the frame times of the
// heaviest levels lie closer together than they vary from run to run.
struct Heaviest {
    int level = -1;
    std::size_t colliders = 0;
    std::string error;
};

Heaviest FindHeaviestLevel() {
    Heaviest heaviest;
    Session s;
    for (int level : CampaignOrder()) {
        if (!s.Start(level)) return {level, 0, "level " + std::to_string(level) + " did not start"};
        if (s.colliders() > heaviest.colliders) heaviest = {level, s.colliders(), {}};
    }
    return heaviest;
}

// Building the gameplay scene from the content directory, as the engine's scene load does: the
// controller, its screens, vehicles, environments, the 30 levels' places and the chosen level's
// track. The first frame after it (the Start hooks, which set the chosen level up) is counted
// apart.
void BM_GameplaySceneLoad(benchmark::State& state) {
    double first_frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Session s;
            Session::ChooseLevel(kFirstStuntLevel);
            state.ResumeTiming();
            s.Load();
            state.PauseTiming();
            const double t0 = CpuSeconds();
            s.engine().Tick(kFrame);
            first_frame += CpuSeconds() - t0;
            if (std::string error = s.FirstError(); !error.empty())
                state.SkipWithError(error.c_str());
            if (s.main().GameThings.size() != static_cast<std::size_t>(kLevelCount))
                state.SkipWithError("the scene does not hold every level");
        }
        state.ResumeTiming();
    }
    state.counters["first_frame_cpu_ms"] = 1e3 * PerIteration(first_frame, state);
}
BENCHMARK(BM_GameplaySceneLoad)->Unit(benchmark::kMicrosecond);

// Tearing the gameplay scene down after its first frame, as a load of the next scene does: the
// dying hooks, the objects and their components freed. The next scene here is an empty one, so
// nothing else is counted.
void BM_GameplaySceneTeardown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Session s;
            Session::ChooseLevel(kFirstStuntLevel);
            s.Load();
            s.engine().Tick(kFrame);
            std::vector<platform::SceneEntry> scenes = s.engine().buildList();
            scenes.push_back({"Empty", nullptr});
            s.engine().SetBuildList(std::move(scenes));
            state.ResumeTiming();
            s.engine().LoadSceneImmediately(game::SceneOrder::kCount);
            state.PauseTiming();
            if (std::string error = s.FirstError(); !error.empty())
                state.SkipWithError(error.c_str());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameplaySceneTeardown)->Unit(benchmark::kMicrosecond);

// Wall times of single frames, for their mean and their tail.
class FrameTimes {
  public:
    void Add(double seconds) {
        total_ += seconds;
        times_.push_back(seconds);
    }
    double total() const { return total_; }
    // The time that this share of the frames stays within (1: the slowest frame).
    double Quantile(double share) {
        if (times_.empty()) return 0;
        const auto last = static_cast<double>(times_.size() - 1);
        const auto at = times_.begin() + static_cast<std::ptrdiff_t>(share * last);
        std::nth_element(times_.begin(), at, times_.end());
        return *at;
    }

  private:
    double total_ = 0;
    std::vector<double> times_;
};

// One level driven again and again, each drive in a fresh engine; the physics time summed is
// that of the drives alone, without the countdowns.
class RepeatedDrive {
  public:
    explicit RepeatedDrive(int level) : level_(level) {}
    ~RepeatedDrive() { EndDrive(); }
    RepeatedDrive(const RepeatedDrive&) = delete;
    RepeatedDrive& operator=(const RepeatedDrive&) = delete;

    // Ends the drive under way, if any, and starts the next; false when it did not start.
    bool Restart() {
        EndDrive();
        session_ = std::make_unique<Session>();
        const bool started = session_->Start(level_);
        physics_before_ = session_->physicsSeconds();
        return started;
    }
    Session& session() { return *session_; }
    double physicsSeconds() const {
        return physics_ + (session_ ? session_->physicsSeconds() - physics_before_ : 0);
    }

  private:
    void EndDrive() {
        physics_ = physicsSeconds();
        session_.reset();  // before the next one: both use the same statics and data folder
    }

    int level_;
    std::unique_ptr<Session> session_;
    double physics_ = 0, physics_before_ = 0;
};

// One iteration is one frame of the heaviest level while the autopilot drives it, from the end
// of the countdown to the level's completion; then the level starts again, off the clock.
// Physics is the world's steps with the hooks they raise; logic is the rest of the frame (fixed
// and frame hooks, routines, services, end of frame). The slowest frame is wall time and so
// includes any moment the shared machine took this thread off its core; the 99th percentile
// is the steadier tail.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    static const Heaviest heaviest = FindHeaviestLevel();
    if (!heaviest.error.empty()) {
        state.SkipWithError(heaviest.error.c_str());
        return;
    }
    const std::string level = "level " + std::to_string(heaviest.level);
    RepeatedDrive drive(heaviest.level);
    FrameTimes frames;
    if (!drive.Restart()) state.SkipWithError((level + " did not start").c_str());
    for (auto _ : state) {
        if (drive.session().Over()) {
            state.PauseTiming();
            if (!drive.session().Finished() || !drive.Restart()) {
                state.SkipWithError(("the autopilot did not finish " + level).c_str());
                break;
            }
            state.ResumeTiming();
        }
        const double t0 = WallSeconds();
        drive.session().Frame();
        frames.Add(WallSeconds() - t0);
    }
    const double physics = drive.physicsSeconds();
    state.counters["frame_us"] = 1e6 * PerIteration(frames.total(), state);
    state.counters["physics_us"] = 1e6 * PerIteration(physics, state);
    state.counters["logic_us"] = 1e6 * PerIteration(frames.total() - physics, state);
    state.counters["p99_frame_us"] = 1e6 * frames.Quantile(0.99);
    state.counters["worst_frame_us"] = 1e6 * frames.Quantile(1);
    state.SetLabel(level + ", " + std::to_string(heaviest.colliders) + " colliders");
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

// The outcome of a campaign, level by level, as a later run would compare it.
class CampaignOutcome {
  public:
    void Add(int level, const Fingerprint& print) { levels_.emplace_back(level, print.value()); }
    std::string hex() const {
        Fingerprint all;
        for (const auto& [level, print] : levels_)
            all.Add(print);
        return all.hex();
    }
    // The first level whose outcome differs from the other run's, or -1 when none does.
    int FirstDifference(const CampaignOutcome& other) const {
        for (std::size_t i = 0; i < levels_.size(); ++i)
            if (i >= other.levels_.size() || levels_[i] != other.levels_[i])
                return levels_[i].first;
        return levels_.size() < other.levels_.size() ? other.levels_[levels_.size()].first : -1;
    }

  private:
    std::vector<std::pair<int, std::uint64_t>> levels_;
};

// One campaign on one fresh profile: for each level a scene load, the countdown and the
// autopilot's drive to the level's completion. Only the driving is on the benchmark's clock.
struct CampaignRun {
    double cpu = 0, wall = 0, simulated = 0;
    std::uint64_t frames = 0;
    CampaignOutcome outcome;
};

CampaignRun DriveCampaign(benchmark::State& state) {
    state.PauseTiming();
    CampaignRun run;
    auto s = std::make_unique<Session>();
    state.ResumeTiming();
    for (int level : CampaignOrder()) {
        const double c0 = CpuSeconds(), w0 = WallSeconds();
        const bool finished = s->Play(level);
        run.cpu += CpuSeconds() - c0;
        run.wall += WallSeconds() - w0;
        state.PauseTiming();
        if (!finished)
            state.SkipWithError(("level " + std::to_string(level) + " did not finish").c_str());
        Fingerprint print;
        s->AddOutcome(print);
        run.outcome.Add(level, print);
        state.ResumeTiming();
    }
    state.PauseTiming();
    run.simulated = s->engine().time().timePrecise();
    run.frames = s->engine().time().frameCount();
    if (std::string error = s->FirstError(); !error.empty()) state.SkipWithError(error.c_str());
    s.reset();
    state.ResumeTiming();
    return run;
}

// The whole campaign driven headless, as fast as it goes; simulated seconds are the game
// clock's. Every run must end the same: the label carries the outcome's fingerprint, to compare
// with other processes, or names the first level where a run of this process went otherwise.
void BM_CampaignDrive(benchmark::State& state) {
    CampaignRun total;
    std::optional<CampaignOutcome> first;
    int differs = -1;
    for (auto _ : state) {
        CampaignRun run = DriveCampaign(state);
        total.cpu += run.cpu;
        total.wall += run.wall;
        total.simulated += run.simulated;
        total.frames += run.frames;
        if (!first) first = run.outcome;
        if (differs < 0) differs = first->FirstDifference(run.outcome);
    }
    state.counters["sim_per_cpu_s"] = total.cpu > 0 ? total.simulated / total.cpu : 0;
    state.counters["sim_per_wall_s"] = total.wall > 0 ? total.simulated / total.wall : 0;
    state.counters["sim_s"] = PerIteration(total.simulated, state);
    state.counters["frames"] = PerIteration(static_cast<double>(total.frames), state);
    state.counters["deterministic"] = differs < 0 ? 1 : 0;
    if (first)
        state.SetLabel(differs < 0 ? "outcome " + first->hex()
                                   : "level " + std::to_string(differs) + " ended otherwise");
}
// At least two runs, to compare their outcomes.
BENCHMARK(BM_CampaignDrive)->Iterations(3)->Unit(benchmark::kSecond);

// The program's own `stunt bot --all` on a fresh profile, in this process: through the menus,
// with its script of automation commands and its table. Simulated seconds are those its summary
// line reports; every run must print the same table.
struct BotRun {
    int status = 0;
    std::string table;  // every line before the summary
    double simulated = -1;
};

BotRun RunBotAll() {
    testing::ResetStatics();
    app::BotOptions options;
    options.all = true;
    std::ostringstream out, err;
    BotRun run;
    run.status = app::RunBot(options, out, err);
    testing::ResetStatics();
    const std::string text = out.str();
    const std::size_t at = text.find(" s simulated");
    const std::size_t line = text.rfind('\n', at);
    if (at == std::string::npos || line == std::string::npos) return run;
    run.table = text.substr(0, line + 1);
    const std::size_t number = text.rfind(' ', at - 1) + 1;
    run.simulated = std::strtod(text.c_str() + number, nullptr);
    return run;
}

void BM_BotAll(benchmark::State& state) {
    double simulated = 0, cpu = 0, wall = 0;
    std::optional<std::string> first;
    bool same = true;
    for (auto _ : state) {
        const double c0 = CpuSeconds(), w0 = WallSeconds();
        const BotRun run = RunBotAll();
        cpu += CpuSeconds() - c0;
        wall += WallSeconds() - w0;
        state.PauseTiming();
        if (run.status != 0 || run.simulated < 0) state.SkipWithError("stunt bot --all failed");
        simulated += run.simulated;
        if (!first) first = run.table;
        same = same && run.table == *first;
        state.ResumeTiming();
    }
    state.counters["sim_s"] = PerIteration(simulated, state);
    state.counters["sim_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["sim_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    state.counters["deterministic"] = same ? 1 : 0;
}
// At least two runs, to compare their tables.
BENCHMARK(BM_BotAll)->Iterations(2)->Unit(benchmark::kSecond);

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
