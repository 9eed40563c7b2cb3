/*
 * Computes world poses by walking up the parent chain at each call, with nothing cached, and turns
 * world writes back into local values. Writes end in Changed, which walks down to the watchers
 * along the watched_below_ flags. A child's parent_ and its parent's children_ mirror each other
 * and must change together; the order of children_ is the sibling order.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::platform {

Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    return parent_->TransformPoint(local_position_);
}

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    if (!parent_) return local_rotation_;
    return parent_->rotation() * local_rotation_;
}

void Transform::SetRotation(const Quat& world) {
    Quat q = world.Normalized();
    // World rotation is parent times local, so the parent's inverse on the left yields the local
    // part. Normalizing again keeps rounding errors from building up.
    local_rotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& world_position, const Quat& world_rotation) {
    SetPosition(world_position);
    SetRotation(world_rotation);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), local_scale_) : local_scale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale, then rotation, then offset: with no rotation, scale 2 and position x 1, a local x of
    // 3 becomes 7 in the parent's space.
    Vec3 p = local_position_ + local_rotation_ * Scale(local_scale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Undoes TransformPoint from the outermost parent inwards, so the 7 above becomes (7 - 1) / 2
    // = 3.
    Vec3 in_parent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 p = local_rotation_.Inverse() * (in_parent - local_position_);
    // A zero scale flattens its axis and has no inverse; 0 stands in for an infinity or NaN.
    auto safe_div = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safe_div(p.x, local_scale_.x), safe_div(p.y, local_scale_.y),
            safe_div(p.z, local_scale_.z)};
}

void Transform::Rotate(const Vec3& local_euler_degrees) {
    SetLocalRotation(local_rotation_ * Quat::Euler(local_euler_degrees));
}

void Transform::LookAt(const Vec3& world_target, const Vec3& up) {
    Vec3 direction = world_target - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (direction.SquaredLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(direction, up));
}

bool Transform::SetParent(Transform* parent, bool keep_world) {
    if (parent == parent_) return true;
    if (Engine& engine = owner_->engine(); engine.tearingDown()) {
        Ref<GameObject> to = parent ? &parent->gameObject() : nullptr;
        // During teardown the move is queued and true means accepted, not done; the cycle check
        // runs with the later call. The Refs are tested then, and to_root tells a wanted move to
        // the root from a target that has gone.
        engine.HoldBack([self = Ref<GameObject>(*owner_), to, to_root = !parent, keep_world] {
            if (self && (to || to_root))
                self->transform().SetParent(to ? &to->transform() : nullptr, keep_world);
        });
        return true;
    }
    // A cycle would make every walk up the parents endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) return false;
    // The world pose must be read before detaching, as it depends on the old parent.
    Vec3 world_position = position();
    Quat world_rotation = rotation();
    Vec3 world_scale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        SetPositionAndRotation(world_position, world_rotation);
        // A world scale of 6 under a parent scale of 2 gives a local 3; where the parent's is 0,
        // the world value is kept.
        Vec3 parent_scale = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safe_div = [](float v, float s) { return s != 0.0f ? v / s : v; };
        local_scale_ = {safe_div(world_scale.x, parent_scale.x),
                        safe_div(world_scale.y, parent_scale.y),
                        safe_div(world_scale.z, parent_scale.z)};
    }
    // The new ancestors need the flag too, or their later moves would never reach the watchers
    // down here.
    if (watched_below_ && parent_) parent_->MarkWatchedUpwards();
    // Needed even after the pose writes above, because local_scale_ was set directly.
    Changed();
    owner_->OnParentChanged();
    return true;
}

// Only unlinks the two transforms: it tells no watcher and leaves the scene's root list alone.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!parent_) return owner_->RootIndex();
    auto& siblings = parent_->children_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) -
                                    siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts the siblings without this one: in A, B, C, moving A to 1 gives B, A, C, and
    // anything past the end means last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child of that name wins, with no return to a later namesake if the rest of the
        // path fails.
        for (Transform* child : current->children_) {
            if (child->owner_->name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// The list link sits inside the watcher, so a watcher can be in one transform's list at a time.
// Adding it twice would corrupt the list, hence the search first.
void Transform::Watch(TransformWatcher& watcher) {
    for (TransformWatcher* w = watchers_; w; w = w->next_watcher_) {
        if (w == &watcher) return;
    }
    watcher.next_watcher_ = watchers_;
    watchers_ = &watcher;
    MarkWatchedUpwards();
}

void Transform::Unwatch(TransformWatcher& watcher) {
    // Walking the links rather than the watchers lets the head and a middle entry be removed the
    // same way.
    for (TransformWatcher** link = &watchers_; *link; link = &(*link)->next_watcher_) {
        if (*link == &watcher) {
            *link = watcher.next_watcher_;
            watcher.next_watcher_ = nullptr;
            return;
        }
    }
}

void Transform::MarkWatchedUpwards() {
    // Can stop at the first flagged transform, since everything above it is flagged already.
    for (Transform* t = this; t && !t->watched_below_; t = t->parent_)
        t->watched_below_ = true;
}

void Transform::NotifySubtree() {
    // A watcher may unwatch itself from inside its call: read the next link first.
    for (TransformWatcher* w = watchers_; w;) {
        TransformWatcher* next = w->next_watcher_;
        w->OnTransformChanged(*this);
        w = next;
    }
    // Unflagged branches are skipped whole. A watcher must not add or remove children of a
    // transform being walked, as this loop holds iterators into children_.
    for (Transform* child : children_) {
        if (child->watched_below_) child->NotifySubtree();
    }
}

}  // namespace stunt::platform
