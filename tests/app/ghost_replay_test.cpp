// A level driven against its ghost: the bot's recorded run, replayed in this process against a
// ghost the bot saved, at each frame rate. At every physics step the ghost must hold the stored
// pose of that step, and every frame must draw it where the recorded run's vehicle was drawn;
// each checkpoint's gap on the HUD is the difference of the two runs' checkpoint steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/automation.h"
#include "content/build_list.h"
#include "core/data_storage.h"
#include "levelrun/ghost_race.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;
using game::GhostPose;
using game::GhostRace;
using game::GhostRun;
using game::GhostSample;
using testing::ScratchDir;

constexpr int kLevelIndex = 10;  // the first stunt level: three checkpoints and a jump's flight
const std::string kGhostFile = "ghosts/level_10_vehicle_0.ghost";

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GhostRun Decoded(const fs::path& file) {
    std::string error;
    auto run = game::GhostFile::Decode(Bytes(file), kLevelIndex, 0, error);
    EXPECT_TRUE(run) << file << ": " << error;
    return run ? *run : GhostRun{};
}

GhostSample GridPoseOf(const platform::Transform& t) {
    return game::Quantise({t.position(), t.rotation()}).value_or(GhostSample{});
}

// Where a stored step puts the ghost: its grid pose, the rotation made unit as a transform's is.
bool ShowsStep(const platform::Transform& ghost, const GhostSample& stored) {
    const GhostPose pose = game::Dequantise(stored);
    return ghost.position() == pose.position && ghost.rotation() == pose.rotation.Normalized();
}

// The bot plays the level at `fps` on a fresh profile and records its run.
struct RecordedRun {
    fs::path script, ghost;
};
RecordedRun RecordLevel(const ScratchDir& dir, int fps) {
    const fs::path data = dir.path() / ("bot" + std::to_string(fps));
    fs::create_directories(data);
    RecordedRun run{dir.path() / ("run" + std::to_string(fps) + ".script"), data / kGhostFile};
    auto bot =
        testing::RunProgram(STUNT_PROGRAM,
                            {"bot", "--mode", "0", "--level", "1", "--fps", std::to_string(fps),
                             "--data-dir", data.string(), "--record", run.script.string()},
                            "", dir);
    EXPECT_EQ(bot.status, 0) << bot.output;
    return run;
}

struct ReplayReport {
    std::size_t steps = 0;          // steps of the clock the probe saw
    std::size_t offStepPlayer = 0;  // steps where the replay left the recorded run
    std::size_t offStepGhost = 0;   // steps where the ghost did not hold the stored pose
    std::size_t offFrame = 0;       // frames that drew either away from its run
    std::vector<std::string> gaps;  // the HUD's gap text after each checkpoint
    bool complete = false;
};

// After each step (and after the race's own look at it): the player's grid pose against the
// recorded run's, the ghost's pose against the stored one of the same step.
class GhostProbe : public platform::Component {
  public:
    const GhostRun* recorded = nullptr;  // the run being replayed, when known
    const GhostRun* stored = nullptr;    // the ghost raced
    ReplayReport* report = nullptr;      // outlives the scene, which the record's last taps leave

    void LateFixedUpdate() override {
        GhostRace* race = GhostRace::Instance();
        game::MainScript* main = game::MainScript::Instance();
        if (!race || !main || !main->Player || race->step() == seen_) return;
        seen_ = race->step();
        ++report->steps;
        if (!OnRun(main->Player->transform(), recorded, seen_)) ++report->offStepPlayer;
        if (!ShowsStep(race->Ghost->transform(), StoredAt(*stored, seen_))) ++report->offStepGhost;
    }

    // The vehicle at the grid pose its recorded run had after `step` steps (when known).
    static bool OnRun(const platform::Transform& vehicle, const GhostRun* run, std::size_t step) {
        return !run || (step < run->samples.size() && GridPoseOf(vehicle) == run->samples[step]);
    }

    // A ghost that finished sooner waits at its finish.
    static const GhostSample& StoredAt(const GhostRun& run, std::size_t step) {
        return run.samples[std::min(step, run.samples.size() - 1)];
    }

  private:
    std::uint32_t seen_ = 0;
};

// Replays `script` in this process on a fresh profile in the folder `name` that holds `ghost`
// as the level's ghost. `recorded` is the run the script recorded, when known. The replay's
// own run is saved in that folder as the ghost, since the profile has no best time.
ReplayReport ReplayAgainst(const ScratchDir& dir, const fs::path& script, const GhostRun* recorded,
                           const fs::path& ghost, const std::string& name) {
    const fs::path data = dir.path() / name;
    fs::create_directories(data / "ghosts");
    fs::copy_file(ghost, data / kGhostFile);
    const GhostRun stored = Decoded(ghost);

    testing::ResetStatics();
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    InstallServices(
        engine, {.data_directory = data, .settings_file = {}, .seed = 1, .for_automation = true});
    engine.SetBuildList(content::GameBuildList());
    engine.LoadSceneImmediately(0);

    ReplayReport report;
    platform::Ref<GhostProbe> probe;
    Automation automation(engine);
    automation.SetFrameRunner([&](float seconds) {
        engine.Tick(seconds);
        GhostRace* race = GhostRace::Instance();
        game::MainScript* main = game::MainScript::Instance();
        if (!race || !main || !main->Player) return;
        if (!probe) {
            probe = engine.activeScene()
                        .CreateObject("GhostProbe")
                        .AddComponent<GhostProbe>([&](GhostProbe& p) {
                            p.recorded = recorded;
                            p.stored = &stored;
                            p.report = &report;
                        });
        }
        if (race->recording().checkpointSteps.size() > report.gaps.size())
            report.gaps.push_back(race->GapText->gameObject().activeSelf() ? race->GapText->text
                                                                           : "(hidden)");
        // What the frame draws: the vehicle where its recorded run was after this many steps,
        // the ghost where the stored run was.
        const std::uint32_t step = race->step();
        if (game::TimeSystem::check && race->shown() &&
            (!GhostProbe::OnRun(main->Player->transform(), recorded, step) ||
             !ShowsStep(race->Ghost->transform(), GhostProbe::StoredAt(stored, step))))
            ++report.offFrame;
        report.complete = report.complete || game::DataStorage::level_complete;
    });
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || Automation::IsComment(line)) continue;
        const auto answer = automation.Answer(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        if (automation.finished()) break;
    }
    engine.preferences().Flush();
    platform::Engine::SetCurrent(nullptr);
    return report;
}

// The record's way into the level, then the route's autopilot after `seconds` at the line.
fs::path StartedLate(const ScratchDir& dir, const fs::path& script, int seconds) {
    fs::path late = dir.path() / ("late_" + script.filename().string());
    std::ifstream in(script);
    std::ofstream out(late);
    for (std::string line; std::getline(in, line) && !line.starts_with("drive ");)
        out << line << "\n";
    out << "seconds " << seconds << "\nautopilot on\n"
        << "until Canvas/LevelCompleteScreen active 120\nquit\n";
    return late;
}

// The gap the HUD must show at each checkpoint of `run` raced against `ghost`.
std::vector<std::string> GapsShown(const GhostRun& run, const GhostRun& ghost) {
    std::vector<std::string> words;
    for (std::size_t c = 0; c < run.checkpointSteps.size(); ++c) {
        const auto steps = static_cast<std::int64_t>(run.checkpointSteps[c]) -
                           static_cast<std::int64_t>(ghost.checkpointSteps[c]);
        words.push_back(
            GhostRace::GapWords(static_cast<float>(steps) * platform::Time::kFixedDeltaTime));
    }
    return words;
}

void ExpectRacedExactly(const ReplayReport& report, const GhostRun& run, const GhostRun& ghost) {
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.steps + 1, run.samples.size()) << "every step, from the start to the finish";
    EXPECT_EQ(report.offStepPlayer, 0u) << "the replay left the recorded run";
    EXPECT_EQ(report.offStepGhost, 0u) << "steps where the ghost was off its stored pose";
    EXPECT_EQ(report.offFrame, 0u) << "frames that drew the vehicle or the ghost off its run";
    EXPECT_EQ(report.gaps, GapsShown(run, ghost));
}

// Each rate's run against its own ghost: the ghost sits on the vehicle at every step and
// frame, through the jump's flight too, and every gap is nil.
TEST(GhostReplay, TheGhostDrivesItsRunStepForStepAtEachFrameRate) {
    ScratchDir dir("ghost_replay");
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " frames a second");
        const RecordedRun run = RecordLevel(dir, fps);
        const GhostRun stored = Decoded(run.ghost);
        ASSERT_EQ(stored.checkpointSteps.size(), 3u);
        const std::string name = "same" + std::to_string(fps);
        ExpectRacedExactly(ReplayAgainst(dir, run.script, &stored, run.ghost, name), stored,
                           stored);
        // The replay beat no best (its profile had none) and saved itself: the same file.
        EXPECT_EQ(Bytes(dir.path() / name / kGhostFile), Bytes(run.ghost));
    }
}

// A ghost recorded at one rate raced at another: a run started two seconds late is behind at
// every checkpoint of a 144 frames a second ghost, and the 144 run is ahead of it in turn.
TEST(GhostReplay, AGhostOfAnotherFrameRateGivesTheGapOfItsSteps) {
    ScratchDir dir("ghost_replay_rates");
    const RecordedRun at30 = RecordLevel(dir, 30);
    const RecordedRun at144 = RecordLevel(dir, 144);
    const GhostRun fast = Decoded(at144.ghost);

    const ReplayReport behind =
        ReplayAgainst(dir, StartedLate(dir, at30.script, 2), nullptr, at144.ghost, "late30");
    const fs::path lateGhost = dir.path() / "late30" / kGhostFile;
    const GhostRun late = Decoded(lateGhost);
    ExpectRacedExactly(behind, late, fast);
    ASSERT_EQ(late.checkpointSteps.size(), 3u);
    ASSERT_NE(Bytes(lateGhost), Bytes(at144.ghost)) << "the late run saved its own";
    EXPECT_TRUE(behind.gaps[0].ends_with(" behind")) << behind.gaps[0];

    const ReplayReport ahead = ReplayAgainst(dir, at144.script, &fast, lateGhost, "ahead144");
    ExpectRacedExactly(ahead, fast, late);
    EXPECT_TRUE(ahead.gaps[0].ends_with(" ahead")) << ahead.gaps[0];
}

}  // namespace
}  // namespace stunt::app
