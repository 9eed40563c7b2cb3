/*
 * Runs coroutines in slices spread over frames. Start gives each outermost coroutine a root record
 * and runs it to its first wait; the wait stores in that root what to resume and when, and
 * ResumeDue compares this with the clocks from SetClock, which must therefore be set first. Nested
 * routines share the outermost one's root and hand control directly to each other. Finishing or
 * stopping only sets a flag, and Sweep later frees the coroutine frames.
 */
#include "platform/scene/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/scene/component.h"

namespace stunt::platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle done) noexcept {
    auto& promise = done.promise();
    if (promise.continuation) {
        // The outer routine continues within the same Run, so no frame passes between the end of
        // the inner one and the outer's next statement.
        promise.root->leaf = promise.continuation;
        return promise.continuation;
    }
    promise.root->finished = true;
    // Returns control to Run. The coroutine stays suspended at its end, and its frame lives until
    // Sweep or Clear destroys it.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code does not throw; an escaping exception is a bug worth stopping on.
    std::fputs("unhandled exception in a routine\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    RoutineRoot* root = parent.promise().root;
    // Sharing the root makes a wait inside the child suspend the whole chain, and leaf then points
    // at the child rather than the parent.
    child.promise().root = root;
    child.promise().continuation = parent;
    root->leaf = child;
    return child;  // runs the inner routine right away
}

void RoutineRoot::Suspend(std::coroutine_handle<> h, WaitKind kind, double wake) {
    leaf = h;
    wait = kind;
    wake_at = wake;
    suspended_frame = scheduler->frame();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineRoot* root = h.promise().root;
    // The wake time is absolute: a wait of 0.5 begun at 10 is due at 10.5.
    root->Suspend(h, WaitKind::Scaled, root->scheduler->scaledNow() + seconds);
}

void WaitForRealSeconds::await_suspend(Routine::Handle h) const {
    RoutineRoot* root = h.promise().root;
    root->Suspend(h, WaitKind::Real, root->scheduler->realNow() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().root->Suspend(h, WaitKind::NextFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineRoot* root = h.promise().root;
    root->until = condition;
    root->Suspend(h, WaitKind::Until, 0);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::SetClock(double scaled_now, double real_now, std::uint64_t frame) {
    scaled_now_ = scaled_now;
    real_now_ = real_now;
    frame_ = frame;
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle top = routine.Release();
    // An empty routine gives 0, which is no real id because next_id_ starts at 1.
    if (!top) return 0;
    auto root = std::make_unique<RoutineRoot>();
    root->id = next_id_++;
    root->scheduler = this;
    root->owner = owner;
    root->top = top;
    root->leaf = top;
    // Must be set before Run, because the first wait in the body reads the root from the promise.
    top.promise().root = root.get();
    RoutineRoot& started = *root;
    by_id_.emplace(started.id, &started);
    roots_.push_back(std::move(root));
    // The body runs up to its first wait before the caller receives the id. The reference stays
    // valid if the body starts more routines, as roots_ then moves only its pointers.
    Run(started);
    return started.id;
}

void RoutineScheduler::Run(RoutineRoot& root) {
    root.running = true;
    root.wait = WaitKind::None;
    root.leaf.resume();
    root.running = false;
    if (root.finished || root.stopped) needs_sweep_ = true;
}

void RoutineScheduler::Stop(RoutineId id) {
    auto it = by_id_.find(id);
    if (it == by_id_.end()) return;
    // Only marks the root, since a routine may stop itself and its frame cannot be destroyed while
    // it executes. With owner cleared, Sweep no longer touches the component.
    it->second->stopped = true;
    it->second->owner = nullptr;
    needs_sweep_ = true;
}

bool RoutineScheduler::IsDue(const RoutineRoot& root) const {
    if (root.finished || root.stopped || root.running) return false;
    if (root.suspended_frame >= frame_) return false;  // every wait lasts at least one frame
    switch (root.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Scaled:
            // The tolerance absorbs clock rounding: a wake time of 1.0 is already due at
            // 0.9999995.
            return scaled_now_ + kEpsilon >= root.wake_at;
        case WaitKind::Real:
            return real_now_ + kEpsilon >= root.wake_at;
        case WaitKind::Until:
            return root.until && root.until();
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    // Index loop: routines started while resuming are appended and wait for a later frame.
    for (std::size_t i = 0; i < roots_.size(); ++i) {  // NOLINT(modernize-loop-convert)
        // Refers to the root itself, not its slot, because a resumed routine that calls Start may
        // reallocate roots_.
        RoutineRoot& root = *roots_[i];
        if (IsDue(root)) Run(root);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!needs_sweep_) return;
    // Cleared before any frame is destroyed, so a Stop called by a destructor there requests
    // another sweep.
    needs_sweep_ = false;
    std::vector<std::unique_ptr<RoutineRoot>> dead;
    auto keep = std::stable_partition(roots_.begin(), roots_.end(), [](const auto& root) {
        // A root that is still running is kept; Run sets needs_sweep_ again once it returns.
        return !(root->finished || root->stopped) || root->running;
    });
    for (auto it = keep; it != roots_.end(); ++it)
        dead.push_back(std::move(*it));
    roots_.erase(keep, roots_.end());
    // The dead roots have already left roots_, so destructors of routine locals that start or stop
    // routines cannot disturb this loop.
    for (auto& root : dead) {
        by_id_.erase(root->id);
        if (root->owner) {
            auto& ids = root->owner->routines_;
            ids.erase(std::remove(ids.begin(), ids.end(), root->id), ids.end());
        }
        // Destroying the outer frame destroys any inner routine it is awaiting.
        root->top.destroy();
    }
}

void RoutineScheduler::Clear() {
    for (auto& root : roots_) {
        // Empties the owner's id list while the owner can still be reached. Frames are destroyed
        // without checking running, so Clear must not be called from inside a routine.
        if (root->owner) root->owner->routines_.clear();
        root->top.destroy();
    }
    roots_.clear();
    by_id_.clear();
}

}  // namespace stunt::platform
