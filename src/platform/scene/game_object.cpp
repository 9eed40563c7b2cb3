#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace stunt::platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (engine().tearingDown()) {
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

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component& c = *component;
    c.object_ = this;
    c.sequence_ = engine().NextSequence();
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    engine().OnComponentChanged(c);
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

std::size_t GameObject::RootIndex() const {
    const auto& roots = scene_->roots();
    return static_cast<std::size_t>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

}  // namespace stunt::platform
