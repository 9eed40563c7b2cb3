#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace stunt::platform {

class Component;
class RoutineScheduler;
struct RoutineRoot;

using RoutineId = std::uint64_t;

// A routine: a coroutine that a component starts and that waits between frames.
//   platform::Routine Blink(Ref<GameObject> light) {
//       co_await platform::WaitForSeconds(0.5f);   // scaled time, held while paused
//       if (light) light->SetActive(false);
//   }
// A routine may co_await another routine; the inner one runs to its end first.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle done) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineRoot* root = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine inside another runs it as part of the outer one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {handle_}; }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Waits `seconds` of scaled game time (held while the time scale is 0). A wait of 0 or less
// ends on the next frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Real, Until };

// Scheduler-side state of one started routine (the outermost coroutine and what it waits on).
struct RoutineRoot {
    RoutineId id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine::Handle top;
    std::coroutine_handle<> leaf;  // the innermost coroutine, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    double wake_at = 0;
    std::uint64_t suspended_frame = 0;
    std::function<bool()> until;
    bool running = false;
    bool finished = false;
    bool stopped = false;

    void Suspend(std::coroutine_handle<> h, WaitKind kind, double wake);
};

// Owns every started routine and resumes those whose wait is over, once per frame, in the order
// they were started.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // The clocks the waits compare against; the engine sets them at the start of each frame.
    void SetClock(double scaled_now, double real_now, std::uint64_t frame);
    double scaledNow() const { return scaled_now_; }
    double realNow() const { return real_now_; }
    std::uint64_t frame() const { return frame_; }

    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void ResumeDue();
    // Frees routines that finished or were stopped.
    void Sweep();
    void Clear();

    std::size_t size() const { return roots_.size(); }

  private:
    static constexpr double kEpsilon = 1e-6;

    bool IsDue(const RoutineRoot& root) const;
    void Run(RoutineRoot& root);

    std::vector<std::unique_ptr<RoutineRoot>> roots_;
    std::unordered_map<RoutineId, RoutineRoot*> by_id_;
    RoutineId next_id_ = 1;
    double scaled_now_ = 0;
    double real_now_ = 0;
    std::uint64_t frame_ = 0;
    bool needs_sweep_ = false;
};

}  // namespace stunt::platform
