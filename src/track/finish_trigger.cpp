#include "track/finish_trigger.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/collider.h"
#include "platform/game_object.h"

namespace stunt::game {

void FinishTrigger::OnTriggerEnter(platform::Collider& other) {
    // Level_Fail is not looked at: a finish crossed while an offer is open still completes.
    if (other.tag() != "Player" || DataStorage::level_complete) return;
    if (MainScript* main = MainScript::Instance()) main->OnLevelComplete(Delay);
    Invoke(&FinishTrigger::Wait, Delay * 0.5f);  // still runs after the volume is hidden
    gameObject().SetActive(false);               // the finish fires only once
}

void FinishTrigger::Wait() {
    OnHittingFinishTrigger.Invoke();
}

}  // namespace stunt::game
