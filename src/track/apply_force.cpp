#include "track/apply_force.h"

#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace stunt::game {
namespace {

constexpr float kBoardMass = 5;
constexpr float kBoardDrag = 0.05f;
constexpr float kUpwardsModifier = 3;

}  // namespace

void ApplyForce::Action() {
    const platform::Vec3 centre = transform().position();
    if (platform::PhysicsWorld* world = platform::PhysicsWorld::Of(engine())) {
        // Adding bodies changes the world: hold the hits by reference, not by pointer.
        std::vector<platform::Ref<platform::Collider>> hits;
        for (platform::Collider* c : world->OverlapSphere(centre, radius))
            hits.emplace_back(c);
        for (const auto& hit : hits) {
            if (!hit || hit->tag() != "Board") continue;
            platform::GameObject& board = hit->gameObject();
            // A board thrown before keeps its body and is left alone.
            if (board.GetComponent<platform::Rigidbody>()) continue;
            auto& body = board.AddComponent<platform::Rigidbody>([](platform::Rigidbody& rb) {
                rb.SetMass(kBoardMass);
                rb.SetDrag(kBoardDrag);
                rb.SetKinematic(false);
            });
            body.AddExplosionForce(power, centre, radius, kUpwardsModifier);
        }
    }
    OnAction.Invoke();
}

}  // namespace stunt::game
