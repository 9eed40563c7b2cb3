/*
 * Keeps a scene's objects in two lists: one owns them, the other points at the roots. A new object
 * joins the owning list first, then a parent or the roots, and then the engine refreshes it.
 * Release and Adopt together hand ownership from one scene to another, and keep each object's
 * stored slot equal to its index.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace stunt::platform {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    Adopt(std::move(owned));
    if (parent) {
        Scene& target = parent->gameObject().scene();
        // An object lives in its parent's scene. Only the owning pointer moves, so `object` stays
        // valid.
        if (&target != this) target.Adopt(Release(object));
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
    } else {
        AddRoot(object);
    }
    object.active_in_hierarchy_ = false;
    engine_->RefreshHierarchy(object);
    return object;
}

void Scene::AddRoot(GameObject& object) {
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) {
        roots_.push_back(&object);
    }
}

void Scene::RemoveRoot(GameObject& object) {
    std::erase(roots_, &object);
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    std::size_t slot = object.scene_slot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
    // The last object fills the gap, which avoids shifting the rest but changes the order:
    // releasing slot 1 of 4 puts slot 3's object there.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->scene_slot_ = slot;
    }
    objects_.pop_back();
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->scene_slot_ = objects_.size();
    objects_.push_back(std::move(object));
}

}  // namespace stunt::platform
