#include "track/apply_force.h"

#include <vector>

#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics_world.h"
#include "platform/rigidbody.h"
#include "platform/transform.h"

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
