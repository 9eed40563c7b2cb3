#pragma once

#include <array>
#include <cstdint>

#include "content/particle_pool.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::content {

// Dust behind the player's wheels while they slide (a skid, a handbrake turn, hard braking) and
// where they land hard from a jump; sparks where a vehicle's body scrapes along something at
// speed. One per gameplay scene; the vehicles' scrapes come to it through their ScrapeSparks.
class WheelEffects : public platform::Component {
  public:
    static constexpr std::size_t kPuffs = 16;
    static constexpr std::size_t kSparks = 24;

    void OnCreate() override;
    void Update() override;
    // A vehicle's body rubs on something at `point`, sliding along it at `slide` (m/s).
    void Scrape(const platform::Vec3& point, const platform::Vec3& slide);

    std::size_t puffsOut() const { return dust_.live(); }
    std::size_t sparksOut() const { return sparks_.live(); }

  private:
    void Dust(platform::VehicleController& vehicle);
    void Puff(const platform::Vec3& at, const platform::Vec3& drift, float size);
    float Spread(std::uint32_t salt);  // -1 to 1, the same every run

    ParticlePool dust_, sparks_;
    platform::Ref<platform::VehicleController> watched_;
    std::array<bool, 4> grounded_{};
    std::array<double, 4> next_puff_{};
    double next_spark_ = 0;
    float falling_ = 0;  // m/s down, the vehicle's on the last frame
    std::uint32_t emitted_ = 0;
};

// On a vehicle: tells the scene's wheel effects where its body scrapes.
class ScrapeSparks : public platform::Component {
  public:
    platform::Ref<WheelEffects> effects;
    void OnCollisionStay(const platform::Collision& collision) override;
};

}  // namespace stunt::content
