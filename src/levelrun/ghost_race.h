#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "levelrun/ghost_run.h"
#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// Races the player against the best run of the level. While the level clock runs it notes the
// vehicle's pose where each physics step leaves it, and the step of each checkpoint (the pose
// before the first step is where the run starts); a completion faster
// than the level's best time stores the time and saves the run as the level's ghost for this
// vehicle. A stored ghost is shown as a see-through vehicle that takes the stored pose at each
// step (it has no collider), and each checkpoint shows how far ahead or behind it the player
// is. The setting "ghost.show" (true unless set) hides the ghost and its gaps; the best times
// and the recording stay.
class GhostRace : public platform::Component {
  public:
    static constexpr float kGapShownSeconds = 3;

    platform::Ref<platform::GameObject> Ghost;  // the see-through vehicle, hidden until raced
    platform::Ref<platform::Text> GapText;      // on the HUD
    platform::Ref<platform::Text> BestText;     // on the complete screen

    static GhostRace* Instance();

    void Start() override;
    void FixedUpdate() override;
    void LateFixedUpdate() override;

    // From the checkpoints and the controller's completion.
    void CheckpointPassed();
    void LevelCompleted();

    // ---- what the HUD and the automation read ----
    bool loaded() const { return ghost_.has_value(); }
    bool shown() const { return shown_; }
    const std::optional<GhostRun>& ghost() const { return ghost_; }
    const GhostRun& recording() const { return recording_; }
    // Physics steps counted since the run started (the clock's running steps).
    std::uint32_t step() const { return step_; }
    // The ghost's pose now, when one is raced.
    std::optional<GhostPose> pose() const;
    // Seconds behind the ghost (negative: ahead) at the last checkpoint passed.
    std::optional<float> gap() const { return gap_; }
    bool newBest() const { return new_best_; }

    // "0.52 s ahead", "1.30 s behind", "level with the ghost".
    static std::string GapWords(float seconds);

  private:
    static platform::Ref<GhostRace> instance;
    static const platform::StaticRegistry::Join statics_;

    void Load();
    void Save();
    void ShowGhostAt(std::uint32_t step);
    bool Record();  // the player's pose now; false once the recording has failed

    std::optional<GhostRun> ghost_;
    GhostRun recording_;
    bool recording_ok_ = true;
    bool shown_ = false;
    bool finished_ = false;
    bool counting_ = false;  // the clock ran at the start of this step
    bool new_best_ = false;
    std::uint32_t step_ = 0;
    std::optional<float> gap_;
};

}  // namespace stunt::game
