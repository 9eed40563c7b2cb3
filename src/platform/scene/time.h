#pragma once

#include <cstdint>

namespace stunt::platform {

// The frame clock. Scaled values follow the time scale (0 while the game is frozen); unscaled
// and real values do not.
class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;  // 50 physics steps per second of game time
    // A frame longer than this is a stall: its real time beyond it is not replayed.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    // The lowest steady frame rate whose frames are played in full.
    static constexpr int kMinFramesPerSecond = 3;
    // Game time of one frame is capped to what this many fixed steps cover, so that physics
    // always keeps up with the clock (even at a time scale above 1) and never drops a step.
    static constexpr int kMaxFixedStepsPerFrame = 20;

    float deltaTime() const { return delta_time_; }
    float unscaledDeltaTime() const { return unscaled_delta_time_; }
    float timeScale() const { return time_scale_; }
    void SetTimeScale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    // Game clock: scaled seconds since start.
    float time() const { return static_cast<float>(time_); }
    double timePrecise() const { return time_; }
    // The game's unscaled clock: it holds while the game is covered, as the app is then in the
    // background; real time (the services' clock) runs on.
    float unscaledTime() const { return static_cast<float>(unscaled_time_); }
    float realtimeSinceStartup() const { return static_cast<float>(real_time_); }
    double realtimePrecise() const { return real_time_; }
    // A full-screen ad or video covers the game this frame: no game time, scaled or unscaled.
    bool covered() const { return covered_; }
    std::uint64_t frameCount() const { return frame_count_; }
    // True while the engine runs fixed steps (deltaTime() then returns the fixed step).
    bool inFixedStep() const { return in_fixed_step_; }

  private:
    friend class Engine;

    float delta_time_ = 0;
    float unscaled_delta_time_ = 0;
    float time_scale_ = 1;
    double time_ = 0;
    double unscaled_time_ = 0;
    double real_time_ = 0;
    double fixed_accumulator_ = 0;
    std::uint64_t frame_count_ = 0;
    bool in_fixed_step_ = false;
    bool covered_ = false;
};

static_assert(1.0f / Time::kMinFramesPerSecond <= Time::kMaximumDeltaTime);

}  // namespace stunt::platform
