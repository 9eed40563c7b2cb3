#pragma once

#include <memory>
#include <vector>

#include "content/level_file.h"
#include "platform/scene/ref.h"

namespace stunt::platform {
class Engine;
class GameObject;
class VehicleController;
}  // namespace stunt::platform

namespace stunt::app {

// Which elements of a level a run meets, each counted by the element itself: a volume by the
// vehicle in it, a checkpoint by its pass, a trigger or hint by its own trigger going off (a hint
// that a trigger shows by that trigger), a
// blast by its going off, a crash object by its body breaking away, a loose block by coming
// loose, a carrier by the vehicle in its volume or riding its deck. Damage obstacles cost health
// on contact and the routes steer clear of them: a pass within arm's length counts, a hit too.
class ElementWatch {
  public:
    // `track` is the level's object in the gameplay scene, built from `level`.
    ElementWatch(platform::Engine& engine, const content::Level& level, platform::GameObject& track,
                 platform::VehicleController& vehicle);
    // After each frame.
    void Look();
    // By element index; the fall volume is never met.
    const std::vector<bool>& met() const { return *met_; }

    // How far beyond the vehicle's side a damage obstacle still counts as met.
    static constexpr float kNearPass = 3.0f;

  private:
    struct Watched {
        content::ElementKind kind{};
        platform::Ref<platform::GameObject> object;
        platform::Ref<platform::GameObject> body;  // a crash object's, while attached
    };
    void LookAtVolumes();
    void LookAtObstacles();

    platform::Engine& engine_;
    platform::Ref<platform::VehicleController> vehicle_;
    std::vector<Watched> watched_;
    std::shared_ptr<std::vector<bool>> met_;  // shared with the elements' event listeners
};

}  // namespace stunt::app
