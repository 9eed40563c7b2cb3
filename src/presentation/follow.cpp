#include "presentation/follow.h"

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/engine.h"
#include "platform/transform.h"

namespace stunt::game {

void Follow::Start() {
    if (Target) return;
    if (MainScript* main = MainScript::Instance()) Target = main->Player;
}

void Follow::Update() {
    if (ForceStop && DataStorage::level_complete) return;
    if (!Target) return;
    platform::Transform& self = transform();
    const platform::Vec3 here = self.position();
    const platform::Vec3 there = Target->transform().position();
    destination = {FollowX ? there.x + Offset.x : here.x, FollowY ? there.y + Offset.y : here.y,
                   FollowZ ? there.z + Offset.z : here.z};
    if (Smooth) {
        float t = platform::Clamp01(engine().time().deltaTime() * Smoothspeed);
        self.SetPosition(platform::Lerp(here, destination, t));
    } else {
        self.SetPosition(destination);
    }
}

}  // namespace stunt::game
