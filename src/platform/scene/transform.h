#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace stunt::platform {

class GameObject;
class Transform;

// Told when a transform's world pose may have changed: a write to its local values, its parent,
// or to any transform above it. Lets a system that mirrors many poses (the physics world's
// static volumes) visit only the ones that moved instead of comparing all of them every step.
// The call comes at the write itself; keep it cheap (note the change, act on it later).
class TransformWatcher {
  public:
    virtual void OnTransformChanged(Transform& changed) = 0;

  protected:
    TransformWatcher() = default;
    ~TransformWatcher() = default;

  private:
    friend class Transform;
    TransformWatcher* next_watcher_ = nullptr;
};

// Position, rotation and scale of a game object relative to its parent, and its place in the
// hierarchy. World values are computed from the parents on demand.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() = default;

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return local_position_; }
    void SetLocalPosition(const Vec3& p) {
        local_position_ = p;
        Changed();
    }
    const Quat& localRotation() const { return local_rotation_; }
    void SetLocalRotation(const Quat& q) {
        local_rotation_ = q.Normalized();
        Changed();
    }
    const Vec3& localScale() const { return local_scale_; }
    void SetLocalScale(const Vec3& s) {
        local_scale_ = s;
        Changed();
    }
    Vec3 localEulerAngles() const { return local_rotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& world_position, const Quat& world_rotation);
    // Product of the scales up the hierarchy (exact without rotated non-uniform scales).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }
    void Translate(const Vec3& world_offset) { SetPosition(position() + world_offset); }
    void Rotate(const Vec3& local_euler_degrees);
    void LookAt(const Vec3& world_target, const Vec3& up = Vec3::Up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Moves this transform under `parent` (nullptr: to the root). With keep_world the world
    // pose stays as it was; otherwise the local values stay. Refuses cycles.
    bool SetParent(Transform* parent, bool keep_world = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

    // Change notification: the watcher hears of every later write that can move this
    // transform's world pose (its own, a parent's, a re-parenting), until unwatched. A watcher
    // must be unwatched before it or this transform goes away. Several may watch one transform.
    void Watch(TransformWatcher& watcher);
    void Unwatch(TransformWatcher& watcher);

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    void DetachFromParent();
    // Tells the watchers of this transform and of its descendants; a no-op (one test) where no
    // watcher sits at or below it.
    void Changed() {
        if (watched_below_) NotifySubtree();
    }
    void NotifySubtree();
    void MarkWatchedUpwards();

    GameObject* owner_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatcher* watchers_ = nullptr;
    // A watcher sits here or somewhere below. Set up the parent chain on Watch and on joining a
    // parent; never cleared (a stale flag costs a walk, never a missed change).
    bool watched_below_ = false;
};

}  // namespace stunt::platform
