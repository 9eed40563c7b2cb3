#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "levelrun/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/gameplay_fixture.h"

namespace stunt::testing {

// The gameplay scene with helpers to place track volumes and move bodies into them.
class TrackScene : public GameplayFixture {
  public:
    // Off the level's start, so that nothing overlaps a volume until a test moves it there.
    static constexpr platform::Vec3 kSpot{0, 3, 30};

    TrackScene() = default;
    explicit TrackScene(Options options) : GameplayFixture(options) {}

    // A box trigger volume carrying a component T configured by `configure`.
    template <class T, class Configure>
    T& Volume(const std::string& name, const platform::Vec3& at, Configure&& configure,
              const platform::Vec3& size = {4, 4, 4}) {
        platform::GameObject& o = f.Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
            box.size = size;
            box.isTrigger = true;
        });
        return o.AddComponent<T>(std::forward<Configure>(configure));
    }
    template <class T>
    T& Volume(const std::string& name, const platform::Vec3& at = kSpot) {
        return Volume<T>(name, at, [](T&) {});
    }

    // A body that is not the player's vehicle.
    platform::GameObject& Stranger(const platform::Vec3& at) {
        platform::GameObject& o = f.Create("Stranger");
        o.transform().SetPosition(at);
        o.AddComponent<platform::SphereCollider>();
        o.AddComponent<platform::Rigidbody>();
        return o;
    }

    // Moves a body there and runs frames until physics has stepped at least twice.
    void Put(platform::GameObject& body, const platform::Vec3& at) {
        body.transform().SetPosition(at);
        StepSeconds(0.05f);
    }
    void Drive(const platform::Vec3& at) { Put(player(), at); }

    // The vehicle reports |v| * 3.6 in floats, so not every speed is possible (15 km/h exactly
    // is not). Gives it the velocity along x whose speed is nearest to `kmh` from below (at
    // most kmh) or from above (more than kmh), and returns that speed.
    float SetSpeed(float kmh, bool above = false) {
        platform::Rigidbody* body = vehicle()->rigid();
        float mps = kmh / 3.6f;
        for (int i = 0; i < 32; ++i)
            mps = std::nextafter(mps, 0.0f);
        float best_mps = 0;
        float best = above ? std::numeric_limits<float>::max() : 0.0f;
        for (int i = 0; i < 64; ++i, mps = std::nextafter(mps, std::numeric_limits<float>::max())) {
            body->SetVelocity({mps, 0, 0});
            const float speed = vehicle()->speed();
            if (above ? (speed > kmh && speed < best) : (speed <= kmh && speed >= best)) {
                best = speed;
                best_mps = mps;
            }
        }
        body->SetVelocity({best_mps, 0, 0});
        return vehicle()->speed();
    }
};

}  // namespace stunt::testing
