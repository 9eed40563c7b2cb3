#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::content {

// A fixed number of small props that fly, grow or shrink and fade for a while, then hide: the
// dust and sparks of the track. They are made once and reused (a new one takes the place of
// the oldest when all are out), so emitting makes no objects; with none out a step does nothing.
class ParticlePool {
  public:
    struct Look {
        platform::MeshShape shape = platform::MeshShape::Box;
        // Worn from the start of a particle's life to its end (fewer than one is no look).
        std::vector<platform::MaterialPtr> ages;
        float gravity = 0;  // m/s² down
        float drag = 0;     // share of its speed lost per second
    };
    struct Launch {
        platform::Vec3 at;
        platform::Vec3 velocity;
        float lifetime = 1;
        float size = 1;     // at the start
        float endSize = 1;  // at the end
    };

    // Makes `count` hidden props named "<name> <i>" under `parent`.
    void Make(platform::GameObject& parent, const std::string& name, std::size_t count, Look look);
    void Emit(const Launch& launch);
    void Step(float dt);
    std::size_t live() const { return live_; }

  private:
    static constexpr std::size_t kNoLook = ~std::size_t{0};
    struct Particle {
        platform::Ref<platform::GameObject> object;
        Launch launch;
        float age = 0;
        std::size_t look = 0;
        bool out = false;
    };
    void Wear(Particle& p, std::size_t look);

    Look look_;
    std::vector<Particle> particles_;
    std::size_t next_ = 0;
    std::size_t live_ = 0;
};

}  // namespace stunt::content
