// Rays that ignore trigger volumes walk the solids only: they must find what a walk over every
// object finds, through the whole life of a solid (placed, settled, moved, asleep, hidden, gone).
#include <gtest/gtest.h>

#include <sstream>

#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::RaycastHit;
using platform::Vec3;

// Straight down at these x; the trigger field lies beside them, so that a ray that sees
// triggers must give the very same answer as one that does not.
constexpr float kProbes[] = {-6, -3, 0, 3, 50};

struct World : testing::PhysicsScene {
    World() {
        for (int i = 0; i < 400; ++i) {
            const int column = i % 20, row = i / 20;  // a 20 by 20 grid
            Box("Sensor",
                {static_cast<float>(column) * 3 - 30, 1, 10 + static_cast<float>(row) * 3.0f},
                {1, 1, 1}, true);
        }
        for (float x : {-6.0f, -3.0f, 0.0f, 3.0f})
            Box("Plank " + std::to_string(static_cast<int>(x)), {x, 0, 0}, {2, 0.5f, 2});
    }

    // Where the two walks disagree, one line each; empty when they agree.
    std::string Disagreements() const {
        std::ostringstream out;
        for (float x : kProbes) {
            for (float z : {-0.9f, 0.0f, 0.9f}) {
                RaycastHit solid, all;
                const bool a = world->Raycast({x, 10, z}, {0, -1, 0}, 20, &solid);
                const bool b =
                    world->Raycast({x, 10, z}, {0, -1, 0}, 20, &all, platform::kAllLayers, true);
                if (a == b &&
                    (!a || (solid.collider == all.collider && solid.distance == all.distance &&
                            solid.normal.y == all.normal.y)))
                    continue;
                out << "x " << x << " z " << z << ": " << (a ? Name(solid) : "miss") << " / "
                    << (b ? Name(all) : "miss") << "\n";
            }
        }
        return out.str();
    }

    std::string HitAt(float x) const {
        RaycastHit hit;
        return world->Raycast({x, 10, 0}, {0, -1, 0}, 20, &hit) ? Name(hit) : "miss";
    }

    // A few steps, the walks compared after each: the broadphase settles objects over steps.
    void StepsAgreeing(int n) {
        for (int i = 0; i < n; ++i) {
            s_steps += 1;
            Steps(1);
            ASSERT_EQ(Disagreements(), "") << "after step " << s_steps;
        }
    }

    static std::string Name(const RaycastHit& hit) {
        return hit.collider ? hit.collider->gameObject().name() : "?";
    }

    int s_steps = 0;
};

TEST(PhysicsRays, RaysIgnoringTriggersFindWhatAWalkOverEverythingFinds) {
    World w;
    ASSERT_EQ(w.Disagreements(), "") << "before the first step";
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(-6), "Plank -6");

    // A ball that falls onto a plank, comes to rest and sleeps where it lies.
    w.Ball("Ball", {3, 3, 0});
    w.StepsAgreeing(200);
    EXPECT_EQ(w.HitAt(3), "Ball");

    auto* plank = w.f.engine().Find("Plank -6");
    ASSERT_NE(plank, nullptr);
    plank->transform().SetPosition({50, 0, 0});
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(50), "Plank -6");
    EXPECT_EQ(w.HitAt(-6), "miss");

    auto* hidden = w.f.engine().Find("Plank 0");
    ASSERT_NE(hidden, nullptr);
    hidden->SetActive(false);
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(0), "miss");
    hidden->SetActive(true);
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(0), "Plank 0");

    auto* gone = w.f.engine().Find("Plank -3");
    ASSERT_NE(gone, nullptr);
    w.f.engine().Destroy(*gone);
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(-3), "miss");

    // Moved every step, then left alone to settle again.
    for (int i = 0; i < 10; ++i) {
        plank->transform().Translate({0, 0.1f, 0});
        w.StepsAgreeing(1);
    }
    w.StepsAgreeing(4);
    EXPECT_EQ(w.HitAt(50), "Plank -6");
}

}  // namespace
}  // namespace stunt
