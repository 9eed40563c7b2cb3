#include "levelrun/ghost_race.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/services/file_system.h"

namespace stunt::game {

platform::Ref<GhostRace> GhostRace::instance;

const platform::StaticRegistry::Join GhostRace::statics_{
    {"GhostRace.instance", instance},
};

GhostRace* GhostRace::Instance() {
    return platform::CachedInstance(instance);
}

std::string GhostRace::GapWords(float seconds) {
    if (seconds == 0) return "level with the ghost";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f s %s", static_cast<double>(std::fabs(seconds)),
                  seconds < 0 ? "ahead" : "behind");
    return text;
}

void GhostRace::Start() {
    // After the controller's set-up, which settles the level actually played.
    recording_.level = DataStorage::current_level;
    recording_.vehicle = DataStorage::current_vehicle;
    if (Ghost) Ghost->SetActive(false);
    if (GapText) GapText->gameObject().SetActive(false);
    if (BestText) BestText->text.clear();
    Load();
}

void GhostRace::Load() {
    if (!engine().settings().GetBool("ghost.show", true)) return;
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    if (!files) return;
    const std::string path = GhostFile::PathFor(recording_.level, recording_.vehicle);
    if (!files->Exists(path)) return;
    auto bytes = files->ReadFile(path, GhostFile::kMaxBytes);
    if (!bytes) return;  // the file system has said why
    std::string error;
    ghost_ = GhostFile::Decode(*bytes, recording_.level, recording_.vehicle, error);
    if (!ghost_) {
        engine().log().Info("Ghost file " + path + " ignored: " + error);
        return;
    }
    shown_ = static_cast<bool>(Ghost);
    if (shown_) {
        Ghost->SetActive(true);
        ShowGhostAt(0);
    }
}

void GhostRace::FixedUpdate() {
    // The steps of the running clock only: pauses, offers and the countdown hold both runs.
    counting_ = !finished_ && TimeSystem::check;
    if (!counting_) return;
    if (step_ == 0) Record();  // where the run starts from
    ++step_;
}

void GhostRace::LateFixedUpdate() {
    // Once the whole step has run: a flight's arc moves the vehicle in the step's first half,
    // physics in its second, and the pose kept is the one the step leaves on screen.
    if (!counting_ || finished_) return;
    Record();
    if (shown_) ShowGhostAt(step_);
}

bool GhostRace::Record() {
    if (!recording_ok_) return false;
    MainScript* main = MainScript::Instance();
    if (!main || !main->Player) return false;
    const platform::Transform& t = main->Player->transform();
    auto sample = Quantise({t.position(), t.rotation()});
    if (!sample || recording_.samples.size() >= GhostFile::kMaxSteps) {
        recording_ok_ = false;
        engine().log().Info("This run will not be kept as a ghost: the vehicle left the grid");
        return false;
    }
    recording_.samples.push_back(*sample);
    return true;
}

void GhostRace::ShowGhostAt(std::uint32_t step) {
    if (!ghost_ || !Ghost || ghost_->samples.empty()) return;
    const std::size_t last = ghost_->samples.size() - 1;
    const GhostPose pose = Dequantise(ghost_->samples[std::min<std::size_t>(step, last)]);
    Ghost->transform().SetPositionAndRotation(pose.position, pose.rotation);
}

std::optional<GhostPose> GhostRace::pose() const {
    if (!shown_ || !Ghost) return std::nullopt;
    return GhostPose{Ghost->transform().position(), Ghost->transform().rotation()};
}

void GhostRace::CheckpointPassed() {
    if (finished_) return;
    const std::size_t index = recording_.checkpointSteps.size();
    recording_.checkpointSteps.push_back(step_);
    if (!shown_ || index >= ghost_->checkpointSteps.size()) return;
    const auto steps = static_cast<std::int64_t>(step_) -
                       static_cast<std::int64_t>(ghost_->checkpointSteps[index]);
    gap_ = static_cast<float>(steps) * engine().time().fixedDeltaTime();
    if (!GapText) return;
    GapText->text = GapWords(*gap_);
    GapText->gameObject().SetActive(true);
    // A later checkpoint's gap keeps its own full time on screen.
    const std::size_t passes = recording_.checkpointSteps.size();
    Invoke(
        [this, passes] {
            if (GapText && recording_.checkpointSteps.size() == passes)
                GapText->gameObject().SetActive(false);
        },
        kGapShownSeconds);
}

void GhostRace::LevelCompleted() {
    if (finished_) return;
    finished_ = true;
    // A finish volume ends the run inside a step, before that step's pose is kept; a parking
    // bay ends it between steps, after.
    if (recording_.samples.size() <= step_) Record();
    if (shown_) ShowGhostAt(step_);
    const int level = recording_.level;
    recording_.timeUsed = TimeSystem::timeConsumed();
    const std::optional<float> best = DataStorage::BestTime(level);
    new_best_ = !best || recording_.timeUsed < *best;
    if (new_best_) {
        DataStorage::BestTime(level, recording_.timeUsed);
        Save();
    }
    if (BestText) BestText->text = new_best_ ? "New best!" : "Best " + TimeSystem::Format(*best);
}

void GhostRace::Save() {
    const std::string path = GhostFile::PathFor(recording_.level, recording_.vehicle);
    if (!recording_ok_ || recording_.samples.empty()) {
        engine().log().Info("No ghost saved for " + path + ": the run was not recorded whole");
        return;
    }
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    if (!files) return;
    const std::vector<std::uint8_t> bytes = GhostFile::Encode(recording_);
    // The file system writes a temporary file and renames it on a thread of its own (the frame
    // goes on), and logs a failure.
    if (files->CreateDirectories(GhostFile::kFolder) && files->WriteFile(path, bytes))
        engine().log().Info("Ghost saved: " + path + ", " + std::to_string(bytes.size()) +
                            " bytes");
}

}  // namespace stunt::game
