// Every level of the authored game as the player meets it: every loose body rests on the road it
// stands on, at any frame rate, and every respawn point puts the vehicle back on its wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "authored_gameplay.h"
#include "content/level_file.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "track/apply_force.h"
#include "track/check_point_controller.h"
#include "track/rb_trigger.h"

namespace stunt::content {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

constexpr int kLevels = LevelFileLoader::kLevelCount;
constexpr float kHalfMinute = 30;

// The angle between two rotations, degrees.
float TurnBetween(const Quat& a, const Quat& b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::fmin(dot, 1.0f)) / platform::kDegToRad;
}

// A loose body of a level, where it stood when it came loose.
struct Loose {
    platform::Ref<GameObject> object;
    Vec3 start;
    Quat turn;
    float half = 0;  // its solid box's half height

    // How far below its solid box's bottom the surface under it lies, straight down from its
    // centre past itself.
    float Gap(const platform::PhysicsWorld& world) const {
        platform::RaycastHit hit;
        const Vec3 centre = object->transform().position();
        if (!world.Raycast(centre, {0, -1, 0}, half + 5, &hit, platform::kAllLayers, false,
                           object->GetComponent<platform::Rigidbody>()))
            return 99;
        return hit.distance - half;
    }
};

// Sets every loose body of the level going where it stands, as the game would: the blocks as if
// the vehicle touched them, the boards as if their blast went off without a push.
std::vector<Loose> LoosenEverything(Gameplay& g, int level) {
    GameObject& track = *g.main().GameThings[static_cast<std::size_t>(level)].Obj;
    platform::Collider& vehicle = *g.main().Player->GetComponent<platform::Collider>();
    for (game::RbTrigger* block : track.GetComponentsInChildren<game::RbTrigger>())
        block->OnTriggerEnter(vehicle);
    for (game::ApplyForce* blast : track.GetComponentsInChildren<game::ApplyForce>()) {
        blast->power = 0;
        blast->Action();
    }
    std::vector<Loose> loose;
    for (platform::Transform* t : track.transform().children()) {
        GameObject& o = t->gameObject();
        // A blast reaches every board it stands among.
        if (o.tag() == "Board") {
            EXPECT_NE(o.GetComponent<platform::Rigidbody>(), nullptr) << o.name();
        }
        auto* body = o.GetComponent<platform::Rigidbody>();
        if (!body || body->isKinematic()) continue;
        float half = 0;
        for (auto* box : o.GetComponents<platform::BoxCollider>())
            if (!box->isTrigger) half = box->size.y * t->lossyScale().y * 0.5f;
        loose.push_back({o, t->position(), t->rotation(), half});
    }
    return loose;
}

// Each stands on the road as it came loose and still does, where it was, after half a minute.
void ExpectEachRestsWhereItStood(const std::vector<Loose>& loose,
                                 const platform::PhysicsWorld& world, bool after) {
    for (const Loose& l : loose) {
        SCOPED_TRACE(l.object->name());
        EXPECT_GT(l.Gap(world), -0.01f) << "sunk into the road";
        EXPECT_LT(l.Gap(world), 0.03f) << "not standing on the road";
        if (!after) continue;
        EXPECT_LT(platform::Distance(l.object->transform().position(), l.start), 0.005f);
        EXPECT_LT(TurnBetween(l.object->transform().rotation(), l.turn), 1.0f);
    }
}

TEST(PhysicsSweep, EveryLooseBodyOfEveryLevelRestsOnTheRoadForHalfAMinute) {
    int count = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        Gameplay g(level);
        platform::PhysicsWorld& world = *platform::PhysicsWorld::Of(g.f.engine());
        const std::vector<Loose> loose = LoosenEverything(g, level);
        count += static_cast<int>(loose.size());
        ExpectEachRestsWhereItStood(loose, world, false);
        // Physics alone: nothing else of the scene moves them.
        const int steps = static_cast<int>(kHalfMinute / platform::Time::kFixedDeltaTime);
        for (int i = 0; i < steps; ++i)
            world.Step(platform::Time::kFixedDeltaTime);
        ExpectEachRestsWhereItStood(loose, world, true);
    }
    EXPECT_GT(count, 29);  // the campaign's loose blocks and thrown boards were all seen
}

// Whole frames of the level with the most loose bodies: the frame rate changes nothing.
TEST(PhysicsSweep, LooseBodiesRestAtAnyFrameRate) {
    for (int fps : {10, 240}) {
        SCOPED_TRACE(fps);
        Gameplay g(29);
        const std::vector<Loose> loose = LoosenEverything(g, 29);
        ASSERT_GE(loose.size(), 3u);
        g.f.StepSeconds(kHalfMinute, 1.0f / static_cast<float>(fps));
        ExpectEachRestsWhereItStood(loose, *platform::PhysicsWorld::Of(g.f.engine()), true);
    }
}

// The start and every checkpoint of every level, as authored and sunk into the road under it:
// after a tumbling fall, the respawn stands the vehicle upright on all four wheels within a few
// frames, and it stays there at rest.
TEST(PhysicsSweep, EveryRespawnPointOfEveryLevelPutsTheVehicleBackOnItsWheels) {
    constexpr int kFewFrames = 10;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        Gameplay g(level);
        g.StartRun();
        game::MainScript& m = g.main();
        platform::PhysicsWorld& world = *platform::PhysicsWorld::Of(g.f.engine());
        game::VehicleController& vehicle = *m.PlayerController();
        platform::Rigidbody& body = *vehicle.rigid();
        const float roof = vehicle.tuning.chassisCenter.y + vehicle.tuning.chassisSize.y * 0.5f;
        // The vehicle's origin above the surface under it.
        auto height = [&] {
            platform::RaycastHit hit;
            const Vec3 top = g.main().Player->transform().position() + Vec3{0, roof, 0};
            return world.Raycast(top, {0, -1, 0}, roof + 10, &hit, platform::kAllLayers, false,
                                 &body)
                       ? hit.distance - roof
                       : -99.0f;
        };
        std::vector<GameObject*> points{
            m.GameThings[static_cast<std::size_t>(level)].StartingPosition.get()};
        for (auto* c : m.GameThings[static_cast<std::size_t>(level)]
                           .Obj->GetComponentsInChildren<game::CheckPointController>(true))
            points.push_back(&c->gameObject());
        for (GameObject* point : points) {
            for (bool sunk : {false, true}) {
                SCOPED_TRACE(point->name() + (sunk ? ", sunk into the road" : ""));
                platform::Transform& p = point->transform();
                const Vec3 authored = p.position();
                platform::RaycastHit ground;
                ASSERT_TRUE(world.Raycast(authored, {0, -1, 0}, 10, &ground)) << "no road under it";
                if (sunk) p.SetPosition(ground.point - Vec3{0, 0.3f, 0});
                g.main().Player->transform().SetPositionAndRotation(authored + Vec3{0, 3, 0},
                                                                    Quat::Euler(20, 50, 80));
                body.SetVelocity({3, -8, 4});
                body.SetAngularVelocity({2, 3, 1});
                g.f.Step();
                m.PreviousCheckPoint = *point;
                m.ReSpawnAfterVideo();
                int frames = 0;
                auto wheels_down = [&] {
                    for (std::size_t w = 0; w < 4; ++w)
                        if (!vehicle.wheel(w) || !vehicle.wheel(w)->grounded) return false;
                    return true;
                };
                for (; frames < kFewFrames && !wheels_down(); ++frames)
                    g.f.Step();
                EXPECT_LT(frames, kFewFrames) << "wheels not down";
                g.f.StepSeconds(1);
                const Vec3 angles = p.eulerAngles();
                const Vec3 up = Quat::Euler(angles.x, angles.y, 0) * Vec3::Up();
                EXPECT_GT(platform::Dot(g.main().Player->transform().up(), up), std::cos(0.035f));
                EXPECT_TRUE(wheels_down());
                EXPECT_LT(vehicle.speed(), 0.5f);
                EXPECT_LT(body.angularVelocity().Length(), 0.05f);
                EXPECT_GT(height(), 0);
                EXPECT_LT(height(), 0.5f);
                EXPECT_FALSE(game::DataStorage::level_complete || game::DataStorage::Level_Fail);
                p.SetPosition(authored);
            }
        }
    }
}

}  // namespace
}  // namespace stunt::content
