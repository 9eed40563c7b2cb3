#include "track/finish_trigger.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void FinishTrigger::OnTriggerEnter(platform::Collider& other) {
    if (other.tag() != "Player" || DataStorage::level_complete) return;
    MainScript* main = MainScript::Instance();
    // One ending per run: after a failure of an earlier frame the finish stays armed and quiet.
    if (main && !main->MayComplete()) return;
    if (main) main->OnLevelComplete(Delay);
    Invoke(&FinishTrigger::Wait, Delay * 0.5f);  // still runs after the volume is hidden
    gameObject().SetActive(false);               // the finish fires only once
}

void FinishTrigger::Wait() {
    OnHittingFinishTrigger.Invoke();
}

}  // namespace stunt::game
