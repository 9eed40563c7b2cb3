/*
 * Ties a behaviour to its owning object and to the engine, which keeps the routines and delayed
 * calls it asks for. The accessors go through object_ unchecked, so they need a component that is
 * attached to an object. SetEnabled only records the flag; the engine then works out which hooks
 * follow.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
const std::string& Component::name() const {
    return object_->name();
}
const std::string& Component::tag() const {
    return object_->tag();
}

void Component::SetEnabled(bool enabled) {
    if (object_ && engine().tearingDown()) {
        // The replay goes through a Ref, so a component destroyed by then is skipped.
        engine().HoldBack([self = Ref<Component>(*this), enabled] {
            if (self) self->SetEnabled(enabled);
        });
        return;
    }
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && !destroy_queued_) engine().OnComponentChanged(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy()) {
        // As a real engine does: a routine cannot start on a hidden object.
        engine().log().Error("Routine not started: '" + name() + "' is not active");
        return 0;
    }
    RoutineId id = engine().routines().Start(this, std::move(routine));
    // The id is kept so that StopAllRoutines can end this component's routines without touching
    // others.
    if (id != 0) routines_.push_back(id);
    return id;
}

void Component::StopRoutine(RoutineId id) {
    std::erase(routines_, id);
    engine().routines().Stop(id);
}

void Component::StopAllRoutines() {
    // The list is moved out before any Stop, so the loop walks a local copy that nothing reached
    // from Stop can change.
    auto ids = std::move(routines_);
    routines_.clear();
    if (!object_) return;
    for (RoutineId id : ids)
        engine().routines().Stop(id);
}

void Component::Schedule(std::function<void()> call, float seconds) {
    engine().Schedule(*this, std::move(call), seconds);
}

void Component::CancelInvoke() {
    engine().CancelScheduled(*this);
}
bool Component::IsInvoking() const {
    return engine().HasScheduled(*this);
}

}  // namespace stunt::platform
