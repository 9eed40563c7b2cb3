#include "content/carrier_builder.h"

#include <algorithm>

#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"
#include "track/moving_ramp.h"

namespace stunt::content {
namespace {

constexpr float kWallThickness = 0.3f;
constexpr float kWallHeight = 1.5f;

// The top of the deck's highest piece, above the volume's centre.
float DeckTop(const LevelElement& e) {
    float top = -e.size.y * 0.5f;
    for (const TrackPiece& piece : e.pieces)
        top = std::max(top, piece.pose.position.y + piece.size.y * 0.5f - e.pose.position.y);
    return top;
}

// A deck that stays put keeps its barrier overhead, out of the way of a vehicle driving across.
// A moving deck stands it across its far end, so that it holds the vehicle on the deck.
platform::GameObject& Barrier(platform::GameObject& ramp, const LevelElement& e) {
    platform::GameObject& wall = ramp.CreateChild("wall");
    wall.SetActive(false);
    const bool moving = !e.path.keys.empty();
    const platform::Vec3 local = moving ? platform::Vec3{0, DeckTop(e) + kWallHeight * 0.5f,
                                                         (e.size.z - kWallThickness) * 0.5f}
                                        : platform::Vec3{0, e.size.y * 0.5f, 0};
    wall.transform().SetLocalPosition(local);
    wall.transform().SetLocalScale({e.size.x, moving ? kWallHeight : 1.0f, kWallThickness});
    wall.AddComponent<platform::BoxCollider>();
    return wall;
}

}  // namespace

void BuildCarrier(platform::GameObject& ramp, const LevelElement& e) {
    platform::GameObject& wall = Barrier(ramp, e);
    platform::Animator* anim = nullptr;
    if (!e.path.keys.empty()) {
        // Kinematic, so that the deck moves in physics with a velocity its riders feel.
        ramp.AddComponent<platform::Rigidbody>(
            [](platform::Rigidbody& rb) { rb.SetKinematic(true); });
        anim = &ramp.AddComponent<platform::Animator>(
            [&](platform::Animator& a) { a.motion = e.path; });
    }
    ramp.AddComponent<game::movingRamp>([&](game::movingRamp& m) {
        m.wall = wall;
        m.anim = anim;
    });
}

}  // namespace stunt::content
