/*
 * Gives physics tests an engine with a physics world, short helpers that place colliders, bodies
 * and a car in it, and a component that records trigger hooks. A test places its objects, attaches
 * a TriggerLog with a list to write to, advances with Steps and then reads the list. Because each
 * frame lasts exactly one fixed step, the recorded step numbers can be related to the frames
 * stepped.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace stunt::testing {

// Writes the trigger hooks it receives, with the physics step they came in, to a shared list.
class TriggerLog : public platform::Component {
  public:
    struct Entry {
        std::string what;
        std::string other;
        std::uint64_t step;
    };
    // Owned by the test and must outlive this component. While it is null, hooks are ignored.
    std::vector<Entry>* out = nullptr;

    void OnTriggerEnter(platform::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(platform::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(platform::Collider& other) override { Note("exit", other); }

  private:
    // Copies the other object's name instead of keeping a reference, so an entry stays readable
    // after that object is destroyed. The step is 0 when the engine has no physics world.
    void Note(const char* what, platform::Collider& other) {
        auto* world = platform::PhysicsWorld::Of(engine());
        if (out) out->push_back({what, other.gameObject().name(), world ? world->stepCount() : 0});
    }
};

// A flat ground and helpers to place bodies and vehicles on it.
class PhysicsScene {
  public:
    // Uses the engine of the fixture member, which is declared before `world` and is therefore
    // constructed first.
    PhysicsScene() : world(platform::PhysicsWorld::Ensure(f.engine())) {}

    // `half` is the distance from the centre to an edge: 200 gives a square 400 wide. The top face
    // lies at y = 0, so heights in a test are measured from the ground.
    platform::GameObject& Ground(float half = 200.0f) {
        auto& g = f.Create("Ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& b) {
            b.size = {2 * half, 1, 2 * half};
        });
        return g;
    }

    // Adds no Rigidbody, unlike Ball, so the box is a fixed obstacle or, with `trigger` set, a
    // zone.
    platform::GameObject& Box(const std::string& name, const platform::Vec3& at,
                              const platform::Vec3& size, bool trigger = false) {
        auto& o = f.Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
        });
        return o;
    }

    platform::GameObject& Ball(const std::string& name, const platform::Vec3& at,
                               float mass = 1.0f) {
        auto& o = f.Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<platform::SphereCollider>();
        o.AddComponent<platform::Rigidbody>([&](platform::Rigidbody& rb) { rb.SetMass(mass); });
        return o;
    }

    // The tag and pose are set before the controller is added, so the component finds the car
    // already in place. `heading` turns it about the vertical axis.
    platform::VehicleController& Vehicle(const platform::Vec3& at, float heading = 0) {
        auto& car = f.Create("Car");
        car.SetTag("Player");
        car.transform().SetPosition(at);
        car.transform().SetEulerAngles({0, heading, 0});
        return car.AddComponent<platform::VehicleController>();
    }

    // Fixed steps, one per frame of exactly one step.
    void Steps(int n) { f.Step(n, platform::Time::kFixedDeltaTime); }

    EngineFixture f;
    platform::PhysicsWorld* world = nullptr;
};

}  // namespace stunt::testing
