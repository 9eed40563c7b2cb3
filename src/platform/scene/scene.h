#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"

namespace stunt::platform {

class Engine;

// A loaded scene: it owns its game objects. Objects are kept in creation order.
class Scene {
  public:
    Scene(Engine& engine, std::string name, int build_index);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return build_index_; }
    Engine& engine() const { return *engine_; }

    // Creates an active object, as a root or under `parent` (which must be in this scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Visits every object, roots in order, parents before children.
    template <class Visit>
    bool VisitAll(bool include_inactive, Visit&& visit) {
        // By index: a visit may add a root, which would leave an iterator dangling.
        for (std::size_t i = 0; i < roots_.size(); ++i) {  // NOLINT(modernize-loop-convert)
            if (!roots_[i]->VisitSubtree(include_inactive, visit)) return false;
        }
        return true;
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    std::unique_ptr<GameObject> Release(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object);

    Engine* engine_;
    std::string name_;
    int build_index_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

// A named entry of the build list: fills a fresh scene with its objects.
struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;
};

// Progress of a scene load in the background; shared by the engine and whoever waits on it.
struct SceneLoad {
    int build_index = -1;
    float progress = 0;  // 0 to 1
    bool isDone = false;
};

}  // namespace stunt::platform
