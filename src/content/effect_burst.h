#pragma once

#include <vector>

#include "platform/media/material.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::content {

// Short bursts of glowing bits flung out from a point, with a flash that swells and fades: the
// blasts, crashes and knocks of the track. The bits are made once and reused, so a burst makes
// no objects; between bursts the per-frame work is one test.
class EffectBurst : public platform::Component {
  public:
    static constexpr int kBits = 28;

    enum class Kind { Blast, Crash, Sparks };
    void Play(Kind kind, const platform::Vec3& at);

    // The player's vehicle whose knocks throw sparks: watched through the level's health.
    void OnCreate() override;
    void Update() override;

    bool playing() const { return live_ > 0; }

  private:
    struct Bit {
        platform::Ref<platform::GameObject> object;
        platform::Vec3 velocity;
        float life = 0, lifetime = 1, size = 1;
    };
    void Step(float dt);
    void WatchHealth();

    std::vector<Bit> bits_;
    platform::Ref<platform::GameObject> flash_;
    platform::MaterialPtr hot_, warm_, flash_material_;
    float flash_life_ = 0, flash_size_ = 0;
    int live_ = 0;
    float last_health_ = -1;
};

}  // namespace stunt::content
