/*
 * Keeps one met flag per level element and sets it in two ways: through listeners hung on the
 * elements' own events at construction, and by checking the vehicle and the objects on each Look.
 * A flag once set stays set, so a brief contact on one frame is enough. The level's elements,
 * watched_ and met_ share one index, and that order must be kept. Look has to run after each
 * frame, since some signs last only while the vehicle is there.
 */
#include "app/element_watch.h"

#include <algorithm>

#include "app/object_path.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"
#include "track/apply_force.h"
#include "track/damage_control.h"
#include "track/trigger_controll.h"

namespace stunt::app {
namespace {

using content::ElementKind;

// Kinds met by the vehicle standing in their volume.
bool MetInVolume(ElementKind kind) {
    // A carrier is listed here and again in Look, because either entering its volume or riding on
    // it counts.
    switch (kind) {
        case ElementKind::Jump:
        case ElementKind::RampChain:
        case ElementKind::Carrier:
        case ElementKind::BrakeZone:
        case ElementKind::Parking:
            return true;
        default:
            return false;
    }
}

// Searches direct children only and returns the first of that name, or null.
platform::GameObject* Child(platform::GameObject& parent, const std::string& name) {
    for (platform::Transform* child : parent.transform().children())
        if (child->gameObject().name() == name) return &child->gameObject();
    return nullptr;
}

}  // namespace

ElementWatch::ElementWatch(platform::Engine& engine, const content::Level& level,
                           platform::GameObject& track, platform::VehicleController& vehicle)
    : engine_(engine),
      vehicle_(&vehicle),
      met_(std::make_shared<std::vector<bool>>(level.elements.size(), false)) {
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        const ElementKind kind = level.elements[i].kind;
        Watched w{kind, Child(track, content::ElementObjectName(kind, i)), {}};
        if (w.object) {
            // The listeners hold the flags through a shared pointer and do not capture the watch,
            // so an event that fires after the watch is gone still writes to live memory.
            auto mark = [met = met_, i] { (*met)[i] = true; };
            if (kind == ElementKind::Trigger || kind == ElementKind::Hint) {
                auto* t = w.object->GetComponent<game::TriggerControll>();
                if (t) t->OnTrigger.AddListener(mark);
                // A hint shown by a trigger is met as the trigger goes off.
                for (const std::string& target : level.elements[i].targets) {
                    // Target names are matched against hints only. If trigger 3 names the hint at
                    // index 7, the listener sets flag 7 next to the trigger's own flag 3.
                    for (std::size_t j = 0; t && j < level.elements.size(); ++j) {
                        if (level.elements[j].name == target &&
                            level.elements[j].kind == ElementKind::Hint)
                            t->OnTrigger.AddListener([met = met_, j] { (*met)[j] = true; });
                    }
                }
            } else if (kind == ElementKind::Blast) {
                if (auto* a = w.object->GetComponent<game::ApplyForce>())
                    a->OnAction.AddListener(mark);
            } else if (kind == ElementKind::Crash) {
                w.body = Child(*w.object, "body");
            }
        }
        // Added even when no object was found, or the indices of all later elements would shift.
        watched_.push_back(std::move(w));
    }
}

void ElementWatch::Look() {
    if (!vehicle_) return;
    LookAtVolumes();
    LookAtObstacles();
    std::vector<bool>& met = *met_;
    const platform::Transform& car = vehicle_->transform();
    const game::MainScript* main = game::MainScript::Instance();
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        const Watched& w = watched_[i];
        if (met[i]) continue;
        switch (w.kind) {
            // PreviousCheckPoint holds one checkpoint at a time, so its flag has to be taken
            // before the next pass replaces it.
            case ElementKind::Checkpoint:
                // A pass moves the respawn point there.
                met[i] = w.object && main && main->PreviousCheckPoint == w.object;
                break;
            case ElementKind::Crash:
                // The body has broken away when it is gone or no longer sits under its object in
                // the scene tree.
                met[i] =
                    !w.object || !w.body || !w.body->transform().IsChildOf(w.object->transform());
                break;
            case ElementKind::Finish:
                // The finish volume hides as it is crossed: the completion it calls is its mark.
                met[i] = game::DataStorage::level_complete;
                break;
            case ElementKind::Loose:
                // Having a Rigidbody is the sign that the block has come loose.
                met[i] = w.object && w.object->GetComponent<platform::Rigidbody>() != nullptr;
                break;
            case ElementKind::Carrier:
                // While it is carried, the vehicle hangs under the carrier in the scene tree.
                met[i] = w.object && car.IsChildOf(w.object->transform());
                break;
            default:
                break;
        }
    }
}

void ElementWatch::LookAtVolumes() {
    std::vector<bool>& met = *met_;
    for (platform::Collider* volume : TouchedVolumes(engine_, vehicle_->gameObject())) {
        for (std::size_t i = 0; i < watched_.size(); ++i) {
            const Watched& w = watched_[i];
            if (met[i] || !MetInVolume(w.kind) || !w.object) continue;
            // An element is met only by the volume on its own object; a volume on one of its
            // children does not count.
            if (&volume->gameObject() == w.object.get()) met[i] = true;
        }
    }
}

void ElementWatch::LookAtObstacles() {
    platform::PhysicsWorld* world = platform::PhysicsWorld::Of(engine_);
    if (!world) return;
    std::vector<bool>& met = *met_;
    const platform::Transform& car = vehicle_->transform();
    const platform::Vec3 size = vehicle_->tuning.chassisSize;
    // The sphere radius is half the width plus the margin. A chassis 2.5 m wide and 8 m long gives
    // a radius of 4.25 m and centres at -2.75, 0 and 2.75 m, so the spheres reach 3 m past the
    // sides and also past both ends.
    const float side = size.x * 0.5f + kNearPass;
    // Spheres along the body, from the back to the front.
    const float reach = std::max(size.z * 0.5f - size.x * 0.5f, 0.0f);
    const platform::Vec3 centre = car.TransformPoint(vehicle_->tuning.chassisCenter);
    for (float along : {-reach, 0.0f, reach}) {
        const platform::Vec3 at = centre + car.forward() * along;
        for (platform::Collider* hit :
             world->OverlapSphere(at, side, platform::kAllLayers, false)) {
            if (!hit->GetComponent<game::DamageControl>()) continue;
            for (std::size_t i = 0; i < watched_.size(); ++i) {
                const Watched& w = watched_[i];
                // The collider may sit on the element's object or deeper below it, so ancestry is
                // compared and not identity.
                if (w.kind == ElementKind::Damage && w.object &&
                    hit->transform().IsChildOf(w.object->transform()))
                    met[i] = true;
            }
        }
    }
}

}  // namespace stunt::app
