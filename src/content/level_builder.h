// The track and elements of one level, built from its file into the level's object: the road
// pieces first, then each element in file order with its components wired (the checkpoint chain,
// the triggers' targets). A new element kind gets its builder here, beside the others.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/effect_burst.h"
#include "content/level_file.h"
#include "content/track_looks.h"
#include "platform/media/audio_source.h"
#include "platform/media/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::content {

// Poses an object as a level file says: position, and Euler angles in degrees.
void Place(platform::GameObject& object, const LevelPose& pose);

class LevelBuilder {
  public:
    using GameObject = platform::GameObject;
    using Materials = std::array<platform::MaterialPtr, kTrackMaterialCount>;

    // The builder keeps a reference to the scene's materials, which outlive it.
    // NOLINTNEXTLINE(modernize-pass-by-value)
    LevelBuilder(const Materials& materials, platform::AudioClipPtr ramp_sound,
                 platform::Ref<EffectBurst> effects)
        : materials_(materials), ramp_sound_(std::move(ramp_sound)), effects_(std::move(effects)) {}

    // The finish beacons share one material, whose look follows the environment.
    platform::MaterialPtr marker;

    void Build(GameObject& obj, const Level& level);

  private:
    struct Built {
        platform::Ref<GameObject> object;
        const LevelElement* element = nullptr;
    };

    const platform::MaterialPtr& MarkerMaterial() const;
    GameObject& Element(GameObject& obj, const LevelElement& e, std::size_t i);
    GameObject& Finish(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Fall(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Checkpoint(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Damage(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& RampChain(GameObject& obj, const LevelElement& e, const std::string& n,
                          const std::string& name);
    GameObject& Carrier(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& BrakeZone(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Blast(GameObject& obj, const LevelElement& e, const std::string& n,
                      const std::string& name);
    GameObject& Trigger(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Loose(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Crash(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Hint(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Parking(GameObject& obj, const LevelElement& e, const std::string& name);
    GameObject& Jump(GameObject& obj, const LevelElement& e, const std::string& n,
                     const std::string& name);
    void WireTargets(GameObject& trigger, const LevelElement& e);
    // A scene event that plays a burst at a spot.
    std::function<void()> Burst(EffectBurst::Kind kind, const platform::Vec3& at) const;

    const Materials& materials_;
    platform::AudioClipPtr ramp_sound_;
    platform::Ref<EffectBurst> effects_;
    TrackLooks looks_;
    std::vector<Built> built_;
};

}  // namespace stunt::content
