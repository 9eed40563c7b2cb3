#include "track/damage_control.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void DamageControl::Update() {
    if (t >= 0) {
        t -= engine().time().deltaTime();  // scaled: the cool-down holds while paused
        if (t <= 0) flag = true;
    }
}

void DamageControl::OnCollisionStay(const platform::Collision& /*collision*/) {
    // What touches us does not matter: only the player's vehicle speed does, as it was when the
    // contact began; by now the contact has stopped a vehicle that drove into it head-on.
    if (!flag || DataStorage::level_complete || DataStorage::Level_Fail) return;
    MainScript* main = MainScript::Instance();
    VehicleController* vehicle = main ? main->PlayerController() : nullptr;
    if (!vehicle) return;
    const float speed = vehicle->impactSpeed();
    if (speed <= kMinSpeed) return;
    t = kCoolDown;
    flag = false;
    main->health -= speed / 10;
    if (main->CanvasObj.HealthBar) main->CanvasObj.HealthBar->fillAmount = main->health / 100;
    if (main->health <= 0) main->ReHealthByVideo();
}

}  // namespace stunt::game
