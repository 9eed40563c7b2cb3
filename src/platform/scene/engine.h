// What platform/scene owns: the object model (Scene, GameObject, Transform, Component, Ref),
// the lifecycle and the frame loop (Engine, below, writes the frame order down once), time,
// routines, scheduled calls, event lists, input, the seeded random generator, the main-thread
// queue that services answer through, and the registry of the game's static values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/media/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/input.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/log.h"
#include "platform/services/preference_store.h"
#include "platform/services/settings.h"
#include "platform/services/social.h"
#include "platform/services/url_opener.h"

namespace stunt::platform {

// The physics world as the engine drives it: one call per fixed step, which simulates and then
// raises the trigger and collision hooks of that step.
class PhysicsSystem {
  public:
    virtual ~PhysicsSystem() = default;
    virtual void Step(float dt) = 0;
};

// Calls the per-frame hooks of one kind in creation order. Registration changes made while
// the list is being walked take effect on the next walk.
class DispatchList {
  public:
    explicit DispatchList(std::uint32_t Component::*slot) : slot_(slot) {}
    void Add(Component& c);
    void Remove(Component& c);
    template <class Call>
    void ForEach(Call&& call) {
        Flush();
        walking_ = true;
        // By index: a walk started from a call flushes new items into the list, which would
        // leave an iterator dangling.
        for (std::size_t i = 0; i < items_.size(); ++i) {  // NOLINT(modernize-loop-convert)
            if (Component* c = items_[i]) call(*c);
        }
        walking_ = false;
    }
    std::size_t size() const { return items_.size() - holes_ + pending_.size(); }

  private:
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    static constexpr std::uint32_t kPendingSlot = UINT32_MAX - 1;
    void Flush();

    std::uint32_t Component::*slot_;
    std::vector<Component*> items_;
    std::vector<Component*> pending_;
    std::size_t holes_ = 0;
    bool walking_ = false;
};

// One engine per run: it owns the scenes, the clock, the physics world and the services, and
// runs the frame. The order of one frame (Tick):
//   1. time advances (scaled by the time scale; real time by the frame's real duration); while
//      the game is covered (a full-screen ad or video), game time, scaled and unscaled, holds;
//   2. pending Start hooks;
//   3. zero or more fixed steps (50 per second of game time): FixedUpdate hooks, then the
//      physics world, which raises the step's trigger and collision hooks, then LateFixedUpdate
//      hooks;
//   4. Update hooks, in creation order;
//   5. service callbacks posted on earlier frames, then due routines (in start order), then due
//      scheduled calls (in due-time order);
//   6. end of frame: queued destructions, then a requested scene load, then the services'
//      end-of-frame work (the preference store's commit among it).
// Tearing a scene down (a load, which Home and Restart are, and shutdown, which quit is) and
// carrying out queued destructions run the hooks of the dying objects (disabling, trigger exits,
// destruction), so components can tidy up through the services. What those hooks ask of the
// hierarchy is deferred, never done while it is being destroyed: a re-parenting, a change of an
// object's or a component's active flag, a destruction, a move to the persistent scene and the
// creation and enabling hooks of objects are held back until the dying objects are gone, then
// carried out in the order asked (before the next scene is built); those about objects that
// went meanwhile are dropped, and at shutdown all are.
class Engine {
  public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The process-wide engine, for the few static values of the game. Set by the app or the
    // test harness.
    static Engine& Current();
    static Engine* CurrentOrNull();
    static void SetCurrent(Engine* engine);

    // ---- frame ----
    void Tick(float real_dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void Quit() { quit_requested_ = true; }
    // Asked at the start of each frame: while it answers true the game is covered (the ad
    // service's full-screen ads) and its time holds. Empty: never covered.
    void SetCoveredWhile(std::function<bool()> covered) { covered_while_ = std::move(covered); }
    bool quitRequested() const { return quit_requested_; }
    // True while a scene is being torn down; hierarchy changes asked meanwhile are deferred.
    bool tearingDown() const { return teardown_depth_ > 0; }
    // Defers a hierarchy change asked during a teardown; it runs once the teardown is over.
    void HoldBack(std::function<void()> request) { held_back_.push_back(std::move(request)); }

    // ---- services ----
    Log& log() { return log_; }
    MainThreadQueue& mainThread() { return main_thread_; }
    Input& input() { return input_; }
    Device& device() { return device_; }
    RenderSettings& renderSettings() { return render_settings_; }
    Settings& settings() { return settings_; }
    PreferenceStore& preferences() { return *preferences_; }
    void SetPreferences(std::unique_ptr<PreferenceStore> store);
    Analytics* analytics() { return analytics_.get(); }
    void SetAnalytics(std::unique_ptr<Analytics> analytics) { analytics_ = std::move(analytics); }
    Social* social() { return social_.get(); }
    void SetSocial(std::unique_ptr<Social> social) { social_ = std::move(social); }
    UrlOpener& urlOpener() { return *url_opener_; }
    void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
    PhysicsSystem* physics() { return physics_.get(); }
    void SetPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

    // Other services by type: Set<Ads>(std::make_unique<LocalAdNetwork>(...)), Get<Ads>().
    template <class S>
    S* Get() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class S, class Impl>
    Impl& Set(std::unique_ptr<Impl> service) {
        Impl& ref = *service;
        services_[std::type_index(typeid(S))] =
            std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<Impl*>(p); });
        return ref;
    }
    // Work to run at the end of every frame, after the built-in services.
    void AddEndOfFrameHook(std::function<void()> hook) { end_hooks_.push_back(std::move(hook)); }

    // ---- scenes ----
    void SetBuildList(std::vector<SceneEntry> entries) { build_list_ = std::move(entries); }
    const std::vector<SceneEntry>& buildList() const { return build_list_; }
    int BuildIndexOf(std::string_view name) const;
    // Replaces the active scene at the end of the frame. Unknown names and indices write an
    // error line and change nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int build_index);
    // Loads in the background over a few frames; the scene replaces the active one when done.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int build_index);
    // Loads now, outside any frame: for start-up and tests.
    void LoadSceneImmediately(int build_index);
    void SetBackgroundLoadFrames(int frames) { background_load_frames_ = frames < 1 ? 1 : frames; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Moves the object (made a root first) into the scene that survives scene loads.
    void MarkPersistent(GameObject& object);

    // Creation with the hooks held back until the whole group is built (scene builders use it).
    void BeginBuild() { ++build_depth_; }
    void EndBuild();
    class BuildScope {
      public:
        explicit BuildScope(Engine& e) : engine_(e) { engine_.BeginBuild(); }
        ~BuildScope() { engine_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Engine& engine_;
    };

    // Queued; carried out at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // ---- lookups over the loaded scenes (active scene first, then the persistent one) ----
    GameObject* Find(std::string_view name, bool include_inactive = false);
    GameObject* FindWithTag(std::string_view tag);
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    T* FindObjectOfType(bool include_inactive = false) {
        T* found = nullptr;
        VisitLoaded(include_inactive, [&](GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool include_inactive = false) {
        std::vector<T*> found;
        VisitLoaded(include_inactive, [&](GameObject& o) {
            for (T* c : o.GetComponents<T>())
                found.push_back(c);
            return true;
        });
        return found;
    }
    template <class Visit>
    void VisitLoaded(bool include_inactive, Visit&& visit) {
        if (active_->VisitAll(include_inactive, visit))
            persistent_->VisitAll(include_inactive, visit);
    }

    // ---- components listed by kind ----
    // Every component of a listed kind in the loaded scenes, shown or hidden, in creation
    // order: for the front ends that read them each frame (sound) without walking the scenes.
    // A kind opts in with `using ListedAs = Kind;`; destroyed ones drop out. The visit must not
    // add components of the kind.
    template <class K, class Visit>
    void ForEachListed(Visit&& visit) {
        auto found = listed_.find(std::type_index(typeid(K)));
        if (found == listed_.end()) return;
        for (const Ref<Component>& c : found->second)
            if (Component* live = c.get()) visit(static_cast<K&>(*live));
    }
    void List(std::type_index kind, Component& component) { listed_[kind].emplace_back(component); }
    // How many entries a kind's list holds, destroyed ones not yet dropped included: the lists
    // drop them after each frame's destructions, whether anybody reads them or not.
    template <class K>
    std::size_t ListedEntries() const {
        auto found = listed_.find(std::type_index(typeid(K)));
        return found == listed_.end() ? 0 : found->second.size();
    }

    // ---- used by the object model ----
    void RefreshHierarchy(GameObject& object);
    void OnComponentChanged(Component& component);
    RoutineScheduler& routines() { return routines_; }
    void Schedule(Component& owner, std::function<void()> call, float seconds);
    void CancelScheduled(const Component& owner);
    bool HasScheduled(const Component& owner) const;
    std::uint64_t NextSequence() { return next_sequence_++; }
    std::size_t updateCount() const { return updates_.size(); }

  private:
    struct ScheduledCall {
        Ref<Component> owner;
        const Component* key;
        double due;
        std::uint64_t frame;
        std::uint64_t order;
        std::function<void()> call;
        bool done = false;
    };

    void SyncComponent(Component& component);
    void Unlist(Component& component);  // off every per-frame and per-step list
    void PruneListed();                 // drops destroyed components from the kind lists
    void RunPendingStarts();
    void RunFixedSteps();
    void RunScheduledCalls();
    void EndOfFrame();
    void ProcessDestroys();
    void ProcessSceneLoads();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ReplaceActiveScene(int build_index);
    void TearDown(Scene& scene);
    void RunHeldBack();

    Time time_;
    Log log_;
    MainThreadQueue main_thread_;
    Input input_;
    Device device_;
    RenderSettings render_settings_;
    Settings settings_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Social> social_;
    std::unique_ptr<UrlOpener> url_opener_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::function<void()>> end_hooks_;
    std::unordered_map<std::type_index, std::vector<Ref<Component>>> listed_;
    std::function<bool()> covered_while_;

    std::vector<SceneEntry> build_list_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<int> requested_scene_;
    std::shared_ptr<SceneLoad> async_load_;
    int background_load_frames_ = 2;
    int async_frames_done_ = 0;

    DispatchList updates_{&Component::update_slot_};
    DispatchList fixed_updates_{&Component::fixed_slot_};
    DispatchList late_fixed_updates_{&Component::late_fixed_slot_};
    std::vector<Ref<Component>> pending_starts_;
    RoutineScheduler routines_;
    std::vector<ScheduledCall> scheduled_;
    std::uint64_t scheduled_order_ = 0;
    std::vector<Ref<GameObject>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;
    std::vector<GameObject*> dying_;  // DestroyObjectNow's list, kept for its capacity
    std::uint64_t next_sequence_ = 1;
    int build_depth_ = 0;
    int teardown_depth_ = 0;
    std::vector<std::function<void()>> held_back_;
    bool quit_requested_ = false;
};

// The instance a game class keeps in a static reference: the cached one while it lives, else the
// first of its type in the loaded scenes, cached again (a destroyed one, gone with its scene,
// reads as empty and is looked up anew).
template <class T>
T* CachedInstance(Ref<T>& cache) {
    if (!cache) {
        if (Engine* engine = Engine::CurrentOrNull()) cache = engine->FindObjectOfType<T>();
    }
    return cache.get();
}

}  // namespace stunt::platform
