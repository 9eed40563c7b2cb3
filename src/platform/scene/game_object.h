#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace stunt::platform {

class Engine;
class Scene;

// A named object in a scene with a transform and an ordered list of components. It is active in
// the hierarchy when its own flag and the flags of all its ancestors are set.
class GameObject : public Trackable {
  public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    GameObject* parent() const;

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    // Runs the enabling and disabling hooks of this object and its descendants at once.
    void SetActive(bool active);
    bool destroyQueued() const { return destroy_queued_; }

    // Adds a component. The configure callback runs before any hook of the new component, so
    // it can set the fields that its creation hook reads.
    template <class T, class Configure>
    T& AddComponent(Configure&& configure) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T& component = *owned;
        std::forward<Configure>(configure)(component);
        if constexpr (requires { typename T::ListedAs; })
            ListAs(typeid(typename T::ListedAs), component);
        Attach(std::move(owned), HooksOf<T>(), ComponentKind::Of<T>());
        return component;
    }
    template <class T>
    T& AddComponent() {
        return AddComponent<T>([](T&) {});
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = ComponentCast<T>(*c)) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = ComponentCast<T>(*c)) found.push_back(typed);
        }
        return found;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) {
        T* found = nullptr;
        VisitSubtree(include_inactive, [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) {
        std::vector<T*> found;
        VisitSubtree(include_inactive, [&](GameObject& o) {
            for (T* c : o.GetComponents<T>())
                found.push_back(c);
            return true;
        });
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() {
        for (GameObject* o = this; o; o = o->parent()) {
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Creates a child object of this one, in the same scene.
    GameObject& CreateChild(std::string name);

    // Visits this object and its descendants, parents before children; visit returns false to
    // stop early. Returns false if stopped.
    template <class Visit>
    bool VisitSubtree(bool include_inactive, Visit&& visit) {
        if (!include_inactive && !active_in_hierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.children()) {
            if (!child->gameObject().VisitSubtree(include_inactive, visit)) return false;
        }
        return true;
    }

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, std::uint8_t hooks, std::uint32_t kind);
    // Takes a component off this object's list, so that it can die with the list whole.
    std::unique_ptr<Component> Detach(Component& component);
    void ListAs(std::type_index kind, Component& component);
    void OnParentChanged();
    std::size_t RootIndex() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_queued_ = false;
    std::size_t scene_slot_ = 0;  // index in the owning scene's object list
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace stunt::platform
