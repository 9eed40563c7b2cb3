#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/component_kind.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace stunt::platform {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame hooks a component type overrides; the engine visits only those.
enum HookMask : std::uint8_t {
    kHookNone = 0,
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateFixedUpdate = 4,
};

// A behaviour attached to a game object. Override only the hooks the behaviour needs:
// - OnCreate: once, when the object is first active in the hierarchy.
// - OnEnable / OnDisable: whenever the object enters or leaves the active hierarchy, or the
//   component's own enabled flag changes while the object is active. OnEnable follows OnCreate.
// - Start: once, before the first Update (also for components without an Update).
// - Update: every frame; FixedUpdate: every physics step, before the physics world runs it;
//   LateFixedUpdate: every physics step, after it ran (its trigger and collision hooks too), to
//   see the poses the step left.
// - OnDestroy: at the end of the frame in which the component or its object was destroyed,
//   only if OnCreate ran.
// - Trigger and collision hooks: called by the physics world after each physics step.
class Component : public Trackable {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Routines run until they finish, are stopped, or this object leaves the active hierarchy
    // or is destroyed. The routine runs up to its first wait at once.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Scheduled calls, in scaled seconds. They run even if the object is hidden meanwhile and
    // are dropped when the component is destroyed.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        static_assert(std::is_base_of_v<Component, T>);
        T* self = static_cast<T*>(this);
        Schedule([self, method] { (self->*method)(); }, seconds);
    }
    void Invoke(std::function<void()> call, float seconds) { Schedule(std::move(call), seconds); }
    void CancelInvoke();
    bool IsInvoking() const;

    // Lookups on this component's object.
    template <class T>
    T* GetComponent() const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class DispatchList;
    template <class T>
    friend T* ComponentCast(Component& component);

    void Schedule(std::function<void()> call, float seconds);

    GameObject* object_ = nullptr;
    std::uint64_t sequence_ = 0;  // creation order
    // Its concrete type's number for lookups: set once fully built, cleared as it dies.
    std::uint32_t kind_ = ComponentKind::kUnknown;
    std::uint8_t hooks_ = kHookNone;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not run since
    bool destroy_queued_ = false;
    std::uint32_t update_slot_ = UINT32_MAX;
    std::uint32_t fixed_slot_ = UINT32_MAX;
    std::uint32_t late_fixed_slot_ = UINT32_MAX;
    std::vector<RoutineId> routines_;
};

// `component` as a T, or null: what a dynamic_cast answers, at the cost of a table look-up.
template <class T>
T* ComponentCast(Component& component) {
    if constexpr (std::is_same_v<T, Component>) {
        return &component;
    } else {
        return ComponentKind::Cast<T>(&component, component.kind_);
    }
}

template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t mask = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateFixedUpdate), void (Component::*)()>)
        mask |= kHookLateFixedUpdate;
    return mask;
}

}  // namespace stunt::platform
