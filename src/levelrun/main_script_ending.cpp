#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace stunt::game {

// One ending per run. The first outcome holds and a later one is ignored, but a failure raised
// on this very frame gives way to a completion of the same frame: a player who reaches the bay
// as the clock runs out, or the finish as the vehicle slips off, has finished. What such a
// failure did at once (its offer, the freeze, the sound's fade) is undone; what it would do
// later checks for the completion first.

bool MainScript::MayComplete() const {
    if (DataStorage::level_complete) return false;
    return !DataStorage::Level_Fail || failure_.frame == engine().time().frameCount();
}

void MainScript::NoteFailure(Object offer) {
    failure_ = Failure{};
    failure_.frame = engine().time().frameCount();
    failure_.offer = std::move(offer);
}

void MainScript::FreezeForOffer() {
    if (auto* body = Player ? Player->GetComponent<platform::Rigidbody>() : nullptr) {
        failure_.velocity = body->velocity();
        failure_.spin = body->angularVelocity();
        failure_.frozen = true;
    }
    Freeze(true);
}

void MainScript::WithdrawFailure() {
    if (failure_.offer) failure_.offer->SetActive(false);
    if (failure_.sound) StopRoutine(failure_.sound);
    if (failure_.frozen) {
        Freeze(false);
        if (auto* body = Player ? Player->GetComponent<platform::Rigidbody>() : nullptr) {
            body->SetVelocity(failure_.velocity);
            body->SetAngularVelocity(failure_.spin);
        }
    }
    DataStorage::Level_Fail = false;
    failure_ = Failure{};
}

}  // namespace stunt::game
