/*
 * Turns slash-separated names into scene objects and back, and lists the trigger volumes an object
 * is in. A path is cut into segments once and matched in stages, from the active scene's roots,
 * the persistent scene's roots, then objects elsewhere that bear the first name. The stages share
 * one recursive descent, while a name without a slash goes to the engine's own search.
 */
#include "app/object_path.h"

#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

using platform::GameObject;

// Empty pieces are kept: "A//B" gives "A", "", "B" and "A/" gives "A", "", which the caller then
// rejects. The views point into the text behind `path`, so that text must outlive the result.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        segments.push_back(path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Siblings may share a name: the first whose subtree holds the rest of the path wins.
GameObject* Descend(GameObject& from, const std::vector<std::string_view>& segments,
                    std::size_t next) {
    // `from` already matches the segment before `next`, so reaching the size means the whole path
    // is matched. A one-name path comes in with `next` 1 and returns its start at once.
    if (next == segments.size()) return &from;
    for (platform::Transform* child : from.transform().children()) {
        GameObject& object = child->gameObject();
        if (object.name() != segments[next]) continue;
        if (GameObject* found = Descend(object, segments, next + 1)) return found;
    }
    return nullptr;
}

// `segments` must not be empty, as front() is read; Segments gives at least one piece, even for
// empty text.
GameObject* FromRoots(platform::Scene& scene, const std::vector<std::string_view>& segments) {
    for (GameObject* root : scene.roots()) {
        if (root->name() != segments.front()) continue;
        if (GameObject* found = Descend(*root, segments, 1)) return found;
    }
    return nullptr;
}

// Depth first, in scene order: `active` picks the objects active in the hierarchy, or the others.
void CollectNamed(GameObject& object, std::string_view name, bool active,
                  std::vector<GameObject*>& found) {
    if (object.name() == name && object.activeInHierarchy() == active) found.push_back(&object);
    for (platform::Transform* child : object.transform().children())
        CollectNamed(child->gameObject(), name, active, found);
}

// Every object of the loaded scenes called `name`: active ones first, the active scene's before
// the persistent scene's.
std::vector<GameObject*> Named(platform::Engine& engine, std::string_view name) {
    std::vector<GameObject*> found;
    // The outer loop is the activity, so an active object of the persistent scene comes before an
    // inactive one of the active scene.
    for (bool active : {true, false}) {
        for (platform::Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
            for (GameObject* root : scene->roots())
                CollectNamed(*root, name, active, found);
        }
    }
    return found;
}

}  // namespace

GameObject* ResolveObjectPath(platform::Engine& engine, std::string_view path) {
    if (path.empty()) return nullptr;
    // "/PlayButton" does hold a slash, so it skips this branch: it tries the roots first and falls
    // back to objects of that name anywhere.
    if (path.find('/') == std::string_view::npos) {
        if (GameObject* active = engine.Find(path)) return active;
        return engine.Find(path, true);
    }
    if (path.front() == '/') path.remove_prefix(1);
    std::vector<std::string_view> segments = Segments(path);
    // A lone "/" is one empty segment by now and ends here, as do "A//B" and "A/"; otherwise they
    // would match objects with an empty name.
    for (std::string_view segment : segments) {
        if (segment.empty()) return nullptr;
    }
    if (GameObject* found = FromRoots(engine.activeScene(), segments)) return found;
    if (GameObject* found = FromRoots(engine.persistentScene(), segments)) return found;
    // A path that no root begins, such as "Screen/WatchVideo": its first name may be anywhere.
    for (GameObject* start : Named(engine, segments.front())) {
        if (GameObject* found = Descend(*start, segments, 1)) return found;
    }
    return nullptr;
}

std::string ObjectPath(const GameObject& object) {
    std::vector<const GameObject*> chain;
    // Collected from the object upwards, hence the reverse walk below: Button, Panel, Canvas
    // becomes "Canvas/Panel/Button". Siblings that share a name give the same text, so resolving
    // it may return another object.
    for (const GameObject* o = &object; o; o = o->parent())
        chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

std::vector<platform::Collider*> TouchedVolumes(platform::Engine& engine,
                                                platform::GameObject& object) {
    std::vector<platform::Collider*> volumes;
    platform::PhysicsWorld* world = platform::PhysicsWorld::Of(engine);
    if (!world) return volumes;
    for (platform::Collider* own : object.GetComponentsInChildren<platform::Collider>(true)) {
        for (platform::Collider* other : world->TriggerOverlaps(*own)) {
            if (&other->gameObject() == &object || other->transform().IsChildOf(object.transform()))
                continue;
            // Overlaps are not merged: two of the object's colliders inside one volume list that
            // volume twice.
            volumes.push_back(other);
        }
    }
    return volumes;
}

}  // namespace stunt::app
