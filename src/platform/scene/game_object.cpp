/*
 * Keeps a game object's component list, active flag and place among the scene roots, and passes
 * changes on to the engine. The engine is reached through the owning scene, so scene_ has to be
 * current whenever one of these methods runs. Attaching a component ends in OnComponentChanged,
 * while a new active flag or parent ends in RefreshHierarchy, in each case after the object's own
 * state is set.
 */
#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace stunt::platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // The components die in order, off the list: lookups their destructors make find nothing
    // here rather than a sibling already gone.
    std::vector<std::unique_ptr<Component>> dying = std::move(components_);
    components_.clear();
    // Every kind is reset before the first component dies, which happens when dying leaves scope
    // at the closing brace.
    for (auto& c : dying)
        c->kind_ = ComponentKind::kUnknown;  // a destructor sees a partial type
}

Engine& GameObject::engine() const {
    return scene_->engine();
}

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (engine().tearingDown()) {
        // Holds a Ref because the object may be gone when the request runs; until then
        // active_self_ keeps its old value.
        engine().HoldBack([self = Ref<GameObject>(*this), active] {
            if (self) self->SetActive(active);
        });
        return;
    }
    if (active_self_ == active) return;
    active_self_ = active;
    engine().RefreshHierarchy(*this);
}

GameObject& GameObject::CreateChild(std::string name) {
    return scene_->CreateObject(std::move(name), &transform_);
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks,
                        std::uint32_t kind) {
    Component& c = *component;
    c.object_ = this;
    c.kind_ = kind;
    c.sequence_ = engine().NextSequence();
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    // Comes last, so the engine sees a component with its owner, hooks and sequence set and
    // already on the list.
    engine().OnComponentChanged(c);
}

std::unique_ptr<Component> GameObject::Detach(Component& component) {
    auto owned =
        std::find_if(components_.begin(), components_.end(),
                     [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    // Null means the component is not on this object, and nothing has changed.
    if (owned == components_.end()) return nullptr;
    std::unique_ptr<Component> detached = std::move(*owned);
    components_.erase(owned);
    detached->kind_ = ComponentKind::kUnknown;  // its destructor sees a partial type
    return detached;
}

void GameObject::ListAs(std::type_index kind, Component& component) {
    engine().List(kind, component);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent();
    if (p && &p->gameObject().scene() != scene_) {
        // A parent in another scene (say, the persistent one) carries the child with it.
        Scene& from = *scene_;
        Scene& to = p->gameObject().scene();
        // Gathered before any object changes scene, so the walk does not run over a hierarchy
        // being moved.
        std::vector<GameObject*> subtree;
        VisitSubtree(true, [&](GameObject& o) {
            subtree.push_back(&o);
            return true;
        });
        from.RemoveRoot(*this);
        for (GameObject* o : subtree)
            to.Adopt(from.Release(*o));
    } else if (p) {
        scene_->RemoveRoot(*this);
    } else {
        scene_->AddRoot(*this);
    }
    engine().RefreshHierarchy(*this);
}

// A linear search; an object that is not a root yields the root count, so 3 when there are three
// roots.
std::size_t GameObject::RootIndex() const {
    const auto& roots = scene_->roots();
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

}  // namespace stunt::platform
