#include "track/check_point_controller.h"

#include "levelrun/ghost_race.h"
#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/scene/transform.h"

namespace stunt::game {
namespace {

// Armed: collider on and first child shown.
void Arm(platform::GameObject& point, bool armed) {
    if (auto* collider = point.GetComponent<platform::Collider>()) collider->SetEnabled(armed);
    if (point.transform().childCount() > 0)
        point.transform().GetChild(0).gameObject().SetActive(armed);
}

}  // namespace

void CheckPointController::OnTriggerEnter(platform::Collider& other) {
    // Checkpoints ignore the run's flags: a pass during an offer still counts.
    if (other.tag() != "Player") return;
    if (NextCheckPoint) {
        NextCheckPoint->SetActive(true);
        Arm(*NextCheckPoint, true);
    }
    Arm(gameObject(), false);  // passed only once
    if (MainScript* main = MainScript::Instance()) main->PreviousCheckPoint = gameObject();
    if (GhostRace* ghost = GhostRace::Instance()) ghost->CheckpointPassed();
}

}  // namespace stunt::game
