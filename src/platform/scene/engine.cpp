/*
 * Drives the component world frame by frame: Tick advances the clocks, runs starts, physics steps,
 * updates, routines and scheduled calls, and then carries out destructions and scene loads at the
 * end of the frame. SyncComponent turns activity state into creation and enabling hooks and into
 * places on the dispatch lists. During a teardown, requests that would change the hierarchy are
 * held back and replayed by RunHeldBack. During a build, hooks wait until EndBuild closes the
 * outermost one.
 */
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/services/memory_preference_store.h"

namespace stunt::platform {

namespace {
Engine* g_current = nullptr;
// Tolerance in seconds for comparing summed clocks, so rounding does not put off by a frame what
// is due exactly now.
constexpr double kClockEpsilon = 1e-6;
}  // namespace

// ---------------------------------------------------------------- DispatchList

void DispatchList::Add(Component& c) {
    // Any other slot value means the component is already listed or pending, so adding twice has
    // no effect.
    if (c.*slot_ != kNoSlot) return;
    c.*slot_ = kPendingSlot;
    pending_.push_back(&c);
}

void DispatchList::Remove(Component& c) {
    std::uint32_t slot = c.*slot_;
    if (slot == kNoSlot) return;
    if (slot == kPendingSlot) {
        std::erase(pending_, &c);
    } else {
        // Erasing here would shift the later items and make their stored slots wrong, so a null
        // hole is left for Flush to close.
        items_[slot] = nullptr;
        ++holes_;
    }
    c.*slot_ = kNoSlot;
}

// Closes the holes and merges in the pending components, keeping items_ sorted by creation order
// and each stored slot equal to its index. During a walk it does nothing, so items_ neither moves
// nor grows under the walker.
void DispatchList::Flush() {
    if (walking_) return;
    if (holes_ > 0) {
        std::erase(items_, nullptr);
        holes_ = 0;
        for (std::size_t i = 0; i < items_.size(); ++i)
            items_[i]->*slot_ = static_cast<std::uint32_t>(i);
    }
    if (pending_.empty()) return;
    auto by_creation = [](const Component* a, const Component* b) {
        return a->sequence_ < b->sequence_;
    };
    std::sort(pending_.begin(), pending_.end(), by_creation);
    std::size_t old_size = items_.size();
    // The holes are gone by now, so back() is a real component. With sequences 1, 4, 7 listed and
    // 8, 9 pending, appending is enough and just the two new slots are written. With 5 pending, 7
    // comes after it, so the two sorted runs are merged and the slots are renumbered from 0.
    bool in_order = items_.empty() || by_creation(items_.back(), pending_.front());
    items_.insert(items_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::size_t first = old_size;
    if (!in_order) {
        std::inplace_merge(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(old_size),
                           items_.end(), by_creation);
        first = 0;
    }
    for (std::size_t i = first; i < items_.size(); ++i)
        items_[i]->*slot_ = static_cast<std::uint32_t>(i);
}

// ---------------------------------------------------------------- Engine

Engine::Engine()
    : preferences_(std::make_unique<MemoryPreferenceStore>()),
      url_opener_(std::make_unique<RecordingUrlOpener>()),
      active_(std::make_unique<Scene>(*this, "", -1)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)) {}

Engine::~Engine() {
    // Hooks still run at shutdown, so components can tidy up through the services; what they
    // ask of the hierarchy is dropped, as nothing outlives the shutdown.
    ++teardown_depth_;
    // The depth stays raised to the end, so RunHeldBack returns at once when ProcessDestroys calls
    // it, and the requests collect until they are cleared below.
    TearDown(*active_);
    TearDown(*persistent_);
    held_back_.clear();
    routines_.Clear();
    scheduled_.clear();
    preferences_->Flush();
    // Another engine may have been made current since, and its registration must stay.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    // Needs a current engine, as the pointer is not checked; CurrentOrNull serves callers that may
    // run without one.
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}
void Engine::SetCurrent(Engine* engine) {
    g_current = engine;
}

void Engine::SetPreferences(std::unique_ptr<PreferenceStore> store) {
    // A null store is replaced by one in memory, because the frame end and the destructor use
    // preferences_ without a null check.
    preferences_ = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
}

void Engine::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    url_opener_ = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

// ---------------------------------------------------------------- frame

void Engine::Tick(float real_dt) {
    if (real_dt < 0) real_dt = 0;
    time_.real_time_ += real_dt;
    // Under a full-screen ad the app is in the background: the game's clocks hold, physics
    // does not step, and what waits for game or unscaled time waits on.
    time_.covered_ = covered_while_ && covered_while_();
    const float game_dt = time_.covered_ ? 0.0f : real_dt;
    time_.unscaled_delta_time_ = game_dt;
    time_.unscaled_time_ += game_dt;
    // The real step is capped before scaling and the scaled step once more, so however large
    // time_scale_ is, a frame adds no more game time than kMaxFixedStepsPerFrame steps use up.
    time_.delta_time_ = std::min(std::min(game_dt, Time::kMaximumDeltaTime) * time_.time_scale_,
                                 Time::kMaxFixedStepsPerFrame * Time::kFixedDeltaTime);
    time_.time_ += time_.delta_time_;
    ++time_.frame_count_;
    // Set before any hook runs, since Start and Update may start routines that need this frame's
    // clocks.
    routines_.SetClock(time_.time_, time_.unscaled_time_, time_.frame_count_);

    RunPendingStarts();
    RunFixedSteps();
    updates_.ForEach([](Component& c) { c.Update(); });
    main_thread_.RunReady();
    routines_.ResumeDue();
    RunScheduledCalls();
    EndOfFrame();
}

void Engine::RunPendingStarts() {
    // Index loop: a Start that enables another component starts that one in this pass too.
    for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i].get();
        // An entry can be out of date: the component died, was started through a duplicate entry,
        // or was disabled before its turn. A disabled one can be dropped here because
        // SyncComponent queues it again when it next goes live unstarted.
        if (!c || c->started_ || !c->live_) continue;
        // Set before the call, so a Start that disables and enables its own component does not
        // queue a second Start.
        c->started_ = true;
        c->Start();
    }
    pending_starts_.clear();
}

void Engine::RunFixedSteps() {
    // Time left over from earlier frames counts too. If the fixed step were 0.02 s and 0.05 s had
    // gathered, two steps would run and 0.01 s would stay for the next frame.
    time_.fixed_accumulator_ += time_.delta_time_;
    // Hooks inside a step read delta_time_ as the fixed step, so the frame's own value is saved
    // here and put back after each step for the Update pass.
    const float frame_delta = time_.delta_time_;
    // The frame's game time is capped (Tick), so this catches up in a bounded number of steps
    // and nothing is dropped. What the tolerance takes early stays owed (the accumulator may
    // dip a hair below 0), so no step is doubled either.
    while (time_.fixed_accumulator_ + kClockEpsilon >= Time::kFixedDeltaTime) {
        time_.fixed_accumulator_ -= Time::kFixedDeltaTime;
        time_.in_fixed_step_ = true;
        time_.delta_time_ = Time::kFixedDeltaTime;
        fixed_updates_.ForEach([](Component& c) { c.FixedUpdate(); });
        if (physics_) physics_->Step(Time::kFixedDeltaTime);
        late_fixed_updates_.ForEach([](Component& c) { c.LateFixedUpdate(); });
        time_.in_fixed_step_ = false;
        time_.delta_time_ = frame_delta;
    }
}

void Engine::Schedule(Component& owner, std::function<void()> call, float seconds) {
    // The Ref tells whether the owner still lives, while the raw pointer is a key that is compared
    // and not followed. The frame number holds a call with zero delay until the next frame.
    scheduled_.push_back(ScheduledCall{Ref<Component>(owner), &owner,
                                       time_.time_ + static_cast<double>(seconds),
                                       time_.frame_count_, scheduled_order_++, std::move(call)});
}

void Engine::CancelScheduled(const Component& owner) {
    for (auto& s : scheduled_) {
        // Entries are marked, not erased: RunScheduledCalls holds indices into this list while it
        // runs calls, and one of those calls may cancel others.
        if (s.key == &owner) s.done = true;
    }
}

bool Engine::HasScheduled(const Component& owner) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(),
                       [&](const ScheduledCall& s) { return s.key == &owner && !s.done; });
}

void Engine::RunScheduledCalls() {
    // Choosing the due entries up front keeps calls scheduled during this pass out of it. Indices
    // stay correct when the list grows, where pointers would not.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < scheduled_.size(); ++i) {
        const auto& s = scheduled_[i];
        if (!s.done && s.frame < time_.frame_count_ && time_.time_ + kClockEpsilon >= s.due) {
            due.push_back(i);
        }
    }
    // Entries are appended as they are scheduled, so the stable sort keeps that order for equal
    // due times. Calls due at 1.5, 1.2 and 1.5 run as second, first, third.
    std::stable_sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return scheduled_[a].due < scheduled_[b].due;
    });
    for (std::size_t index : due) {
        // Move the call out first: it may schedule more calls and grow the list.
        if (scheduled_[index].done) continue;
        // Marked before it runs, so IsInvoking does not count the running call, and a call that
        // schedules itself again gets a fresh entry that the cleanup below keeps.
        scheduled_[index].done = true;
        if (!scheduled_[index].owner) continue;
        auto call = std::move(scheduled_[index].call);
        call();
    }
    std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.done || !s.owner; });
}

void Engine::EndOfFrame() {
    // Queued destructions go first, so a scene load tears down just what is left.
    ProcessDestroys();
    ProcessSceneLoads();
    routines_.Sweep();
    preferences_->EndFrame();
    if (analytics_) analytics_->EndFrame();
    if (social_) social_->EndFrame();
    for (auto& hook : end_hooks_)
        hook();
    main_thread_.EndFrame();
    input_.EndFrame();
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentChanged(Component& component) {
    // While a build is open nothing is synced here; EndBuild catches up on components of active
    // objects.
    if (build_depth_ == 0) SyncComponent(component);
}

void Engine::EndBuild() {
    if (build_depth_ > 0) --build_depth_;
    // Builds can nest, and hooks wait for the outermost one to end.
    if (build_depth_ > 0) return;
    // Snapshot first: creation hooks may move objects between scenes or create new ones (which
    // run their hooks at once).
    std::vector<Ref<GameObject>> built;
    auto collect = [&](GameObject& o) {
        built.emplace_back(o);
        return true;
    };
    // The walk takes in objects that existed before the build too. That repeats no hooks, because
    // SyncComponent does nothing for a component whose state already fits.
    persistent_->VisitAll(false, collect);
    active_->VisitAll(false, collect);
    for (auto& ref : built) {
        GameObject* o = ref.get();
        // Hooks of objects earlier in the snapshot may have hidden this one or ended it.
        if (!o || !o->active_in_hierarchy_) continue;
        // The size is read again on each turn, as a hook may add components to this object.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            SyncComponent(*o->components_[i]);
    }
}

// Recomputes the object's activity from its own flag and its parent's state, and passes a change
// down the tree. If the result is the same, the children need no visit. Hiding a parent makes its
// child inactive but leaves the child's active_self_ set, so showing the parent brings the child
// back.
void Engine::RefreshHierarchy(GameObject& object) {
    GameObject* parent = object.parent();
    bool parent_active = parent ? parent->active_in_hierarchy_ : true;
    bool now = object.active_self_ && parent_active;
    if (now == object.active_in_hierarchy_) return;
    object.active_in_hierarchy_ = now;
    if (build_depth_ == 0) {
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            SyncComponent(*object.components_[i]);
        }
    }
    // Copied because hooks run further down may change the parent's list of children.
    std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children)
        RefreshHierarchy(child->gameObject());
}

// Compares what the component should be with what it is, and calls hooks for the difference. Each
// flag is set before its hook runs, so a hook that leads back here does not trigger itself again.
// A component with enabled_ false on an active object gets OnCreate now, but OnEnable and Start
// only once it is enabled.
void Engine::SyncComponent(Component& c) {
    if (c.destroy_queued_ && !c.alive()) return;
    GameObject& object = *c.object_;
    // Only steps towards life wait. Disabling goes ahead during a teardown, and DestroyObjectNow
    // depends on that.
    if (tearingDown() && object.active_in_hierarchy_ && (!c.created_ || (c.enabled_ && !c.live_))) {
        // Creation and enabling wait for the end of the teardown (see the class comment).
        HoldBack([ref = Ref<Component>(c), this] {
            if (ref) SyncComponent(*ref);
        });
        return;
    }
    if (object.active_in_hierarchy_ && !c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    // Worked out after OnCreate, which may have changed enabled_ or hidden the object. If a nested
    // call has already settled the state, the comparison below ends this one.
    bool should_be_live = object.active_in_hierarchy_ && c.enabled_ && c.created_;
    if (should_be_live == c.live_) return;
    c.live_ = should_be_live;
    if (should_be_live) {
        // Listed before OnEnable, so if that hook disables the component again, the nested call
        // finds the entries and takes them off.
        if (c.hooks_ & kHookUpdate) updates_.Add(c);
        if (c.hooks_ & kHookFixedUpdate) fixed_updates_.Add(c);
        if (c.hooks_ & kHookLateFixedUpdate) late_fixed_updates_.Add(c);
        if (!c.started_) pending_starts_.emplace_back(c);
        c.OnEnable();
    } else {
        Unlist(c);
        c.OnDisable();
        // Routines belong to the active hierarchy: hiding the object ends them.
        if (!object.active_in_hierarchy_) c.StopAllRoutines();
    }
}

void Engine::Unlist(Component& c) {
    // Remove ignores a component that is not on its list, so hooks_ need not be consulted.
    updates_.Remove(c);
    fixed_updates_.Remove(c);
    late_fixed_updates_.Remove(c);
}

void Engine::PruneListed() {
    for (auto& [kind, list] : listed_)
        std::erase_if(list, [](const Ref<Component>& c) { return !c; });
}

// Marks and queues the object, leaving the work to ProcessDestroys, so a hook can ask for its own
// object's destruction and still finish. A repeated request changes nothing. One made during a
// teardown waits, and lapses if the object is gone by then.
void Engine::Destroy(GameObject& object) {
    if (tearingDown()) {
        HoldBack([ref = Ref<GameObject>(object), this] {
            if (ref) Destroy(*ref);
        });
        return;
    }
    if (object.destroy_queued_) return;
    object.destroy_queued_ = true;
    destroy_objects_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
    if (tearingDown()) {
        HoldBack([ref = Ref<Component>(component), this] {
            if (ref) Destroy(*ref);
        });
        return;
    }
    if (component.destroy_queued_) return;
    // From here on SetEnabled still records the flag but no longer notifies the engine, so it
    // triggers no hooks on a component about to die.
    component.destroy_queued_ = true;
    destroy_components_.emplace_back(component);
}

void Engine::ProcessDestroys() {
    if (destroy_components_.empty() && destroy_objects_.empty()) return;
    // Destruction hooks may queue more destructions; carry those out in this frame too. What the
    // hooks ask of the hierarchy waits until the objects are gone, as in a scene's teardown.
    while (!destroy_components_.empty() || !destroy_objects_.empty()) {
        ++teardown_depth_;
        auto components = std::move(destroy_components_);
        destroy_components_.clear();
        for (auto& ref : components) {
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        }
        auto objects = std::move(destroy_objects_);
        destroy_objects_.clear();
        // If a parent and then its child were queued, destroying the parent takes the child along,
        // and the child's Ref is null when its turn comes.
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) DestroyObjectNow(*o);
        }
        --teardown_depth_;
        // A Destroy among the replayed requests fills the queues again, and the loop takes another
        // turn. Inside an outer teardown nothing is replayed yet, so the queues stay empty and the
        // loop ends.
        RunHeldBack();
    }
    // Here, not when a list is read: a headless program reads none, yet destroys all the time.
    PruneListed();
}

void Engine::DestroyComponentNow(Component& c) {
    // OnDisable is called directly because SyncComponent would see no change: the object is still
    // active and enabled_ still set.
    if (c.live_) {
        c.live_ = false;
        Unlist(c);
        c.OnDisable();
    }
    if (c.created_) c.OnDestroy();
    // Cleared after the hooks, as OnDisable or OnDestroy may have started routines or scheduled
    // calls.
    c.StopAllRoutines();
    CancelScheduled(c);
    Unlist(c);
    c.object_->Detach(c);  // dies here, off its object's list
}

void Engine::DestroyObjectNow(GameObject& object) {
    // A scene's teardown comes here once for each root: the list keeps its capacity between
    // calls (one made from a dying hook takes a fresh list).
    std::vector<GameObject*> subtree = std::move(dying_);
    subtree.clear();
    // The subtree is recorded before any hook runs, so the loops below work on a fixed set.
    object.VisitSubtree(true, [&](GameObject& o) {
        subtree.push_back(&o);
        return true;
    });
    // Leave the active hierarchy first (disabling hooks, routines end), then destruction hooks.
    object.active_self_ = false;
    RefreshHierarchy(object);
    for (GameObject* o : subtree) {
        o->destroy_queued_ = true;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroy_queued_ = true;
            // Normally RefreshHierarchy has disabled everything already. While a build is open it
            // changes only the flags, so components that are still live get their OnDisable here.
            if (c.live_) SyncComponent(c);
            if (c.created_) c.OnDestroy();
            c.StopAllRoutines();
            CancelScheduled(c);
            Unlist(c);
        }
    }
    // The subtree is cut off from its parent or its scene's roots before anything is released, so
    // neither keeps a pointer to a dead object.
    Scene& scene = object.scene();
    if (object.transform_.parent_) {
        object.transform_.DetachFromParent();
    } else {
        scene.RemoveRoot(object);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        // Clearing drops the child pointers without following them, so it does not matter that
        // some children may already be gone.
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        // The object and its components are all marked before the release, so none of them counts
        // as alive while its siblings are being destroyed.
        o->MarkDead();
        for (auto& c : o->components_)
            c->MarkDead();
        o->scene_->Release(*o).reset();
    }
    // Hands the buffer back for the next call to reuse.
    dying_ = std::move(subtree);
}

void Engine::TearDown(Scene& scene) {
    ++teardown_depth_;
    // Hooks may create objects in the dying scene (their own hooks held back); those go too.
    for (int pass = 0; pass < 8 && !scene.roots().empty(); ++pass) {
        // Copied as Refs, because each destruction takes a root off the scene's own list and may
        // end others in the copy. A root spawned by an OnDestroy in the first pass goes in the
        // second; the limit of eight keeps the loop finite.
        std::vector<Ref<GameObject>> roots(scene.roots().begin(), scene.roots().end());
        for (auto& root : roots) {
            if (GameObject* o = root.get()) DestroyObjectNow(*o);
        }
        // Destructions queued before the teardown began are carried out here too, whichever scene
        // their objects are in.
        ProcessDestroys();
    }
    --teardown_depth_;
}

void Engine::RunHeldBack() {
    if (tearingDown()) return;
    // What a held-back request does may ask for more: those run here too, in order.
    for (std::size_t i = 0; i < held_back_.size(); ++i) {
        // Moved out before it runs, since a request may append to held_back_ and move its storage.
        auto request = std::move(held_back_[i]);
        request();
    }
    held_back_.clear();
}

// ---------------------------------------------------------------- scenes

int Engine::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i) {
        // With duplicate names, the lowest index wins.
        if (build_list_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Engine::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        log_.Error("Scene '" + std::string(name) + "' is not in the build list");
        return;
    }
    // Only noted here; ProcessSceneLoads swaps the scene at the end of the frame, so the last
    // valid request in a frame wins.
    requested_scene_ = index;
}

void Engine::LoadScene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_.Error("Scene build index " + std::to_string(build_index) + " is out of range");
        return;
    }
    requested_scene_ = build_index;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int build_index) {
    auto load = std::make_shared<SceneLoad>();
    load->build_index = build_index;
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_.Error("Scene build index " + std::to_string(build_index) + " is out of range");
        return load;  // never completes, as a failed load would not
    }
    // Takes the place of an async load still under way, and the frame count starts over for the
    // new one.
    async_load_ = load;
    async_frames_done_ = 0;
    return load;
}

void Engine::LoadSceneImmediately(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log_.Error("Scene build index " + std::to_string(build_index) + " is out of range");
        return;
    }
    // Swaps before returning, so the caller must not go on using objects of the old active scene.
    ReplaceActiveScene(build_index);
}

void Engine::ProcessSceneLoads() {
    if (requested_scene_) {
        int index = *requested_scene_;
        requested_scene_.reset();
        ReplaceActiveScene(index);
        // An async load under way is neither advanced nor dropped by a direct request; it goes on
        // counting next frame.
        return;
    }
    if (!async_load_) return;
    ++async_frames_done_;
    // With background_load_frames_ at 4, progress reads 0.225, 0.45 and 0.675 on the first three
    // frames, and the fourth swaps the scene. A value of 1 or less swaps on the first.
    if (async_frames_done_ < background_load_frames_) {
        async_load_->progress = 0.9f * static_cast<float>(async_frames_done_) /
                                static_cast<float>(background_load_frames_);
        return;
    }
    // Moved out before the swap, because hooks of the new scene may start another async load,
    // which must survive in async_load_.
    auto load = std::move(async_load_);
    async_load_.reset();
    ReplaceActiveScene(load->build_index);
    load->progress = 1.0f;
    load->isDone = true;
}

void Engine::ReplaceActiveScene(int build_index) {
    // The old scene is emptied before the new one is built, so its dying hooks cannot find new
    // objects.
    TearDown(*active_);
    // Requests held back by the teardown run now, while the old scene is still in place and before
    // the new one could be affected.
    RunHeldBack();
    ProcessDestroys();  // destructions asked meanwhile go in this frame too
    PruneListed();
    // The index is not checked here; the public load methods reject one that is out of range.
    const SceneEntry& entry = build_list_[static_cast<std::size_t>(build_index)];
    active_ = std::make_unique<Scene>(*this, entry.name, build_index);
    // Holds the hooks until the whole scene is built, so they can find objects that are created
    // later in the build. An entry without a build function gives an empty scene.
    BuildScope scope(*this);
    if (entry.build) entry.build(*active_);
}

void Engine::MarkPersistent(GameObject& object) {
    if (tearingDown()) {
        HoldBack([ref = Ref<GameObject>(object), this] {
            if (ref) MarkPersistent(*ref);
        });
        return;
    }
    if (&object.scene() == persistent_.get()) return;
    // The object has to be a root to go on the persistent scene's root list, so a child leaves its
    // parent first.
    if (object.transform_.parent_) object.transform_.SetParent(nullptr, true);
    Scene& from = object.scene();
    from.RemoveRoot(object);
    // Collected before any ownership changes hands, so the moves below do not disturb the visit.
    std::vector<GameObject*> subtree;
    object.VisitSubtree(true, [&](GameObject& o) {
        subtree.push_back(&o);
        return true;
    });
    // Ownership moves for each object of the subtree, while the links between them stay as they
    // are; only the top one is added as a root.
    for (GameObject* o : subtree)
        persistent_->Adopt(from.Release(*o));
    persistent_->AddRoot(object);
}

// ---------------------------------------------------------------- lookups

GameObject* Engine::Find(std::string_view name, bool include_inactive) {
    GameObject* found = nullptr;
    VisitLoaded(include_inactive, [&](GameObject& o) {
        if (o.name() == name) found = &o;
        // Returning false ends the visit, so the first match wins; without a match the result is
        // null.
        return found == nullptr;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    // Inactive objects are left out, unlike in Find, where the caller chooses.
    VisitLoaded(false, [&](GameObject& o) {
        if (o.tag() == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    VisitLoaded(false, [&](GameObject& o) {
        if (o.tag() == tag) found.push_back(&o);
        // Keeps visiting after a match to gather them all; with none, the list comes back empty.
        return true;
    });
    return found;
}

}  // namespace stunt::platform
