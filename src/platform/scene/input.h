#pragma once

#include <array>
#include <cstddef>

namespace stunt::platform {

enum class Key : std::size_t {
    Escape,  // also the phone's back button
    Return,
    Space,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    C,
    P,
    R,
    X,
    Z,
    Count,
};

// The driving controls as a front end, a bot or a test sets them: throttle, brake and
// handbrake 0 to 1, steering -1 (left) to 1 (right).
struct DrivingControls {
    float throttle = 0;
    float brake = 0;
    float steering = 0;
    float handbrake = 0;
};

// Key state for this frame. A front end (or a test) presses and releases keys between frames;
// the "down" and "up" edges last for one frame.
class Input {
  public:
    void Press(Key key);
    void Release(Key key);
    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }

    DrivingControls& driving() { return driving_; }
    const DrivingControls& driving() const { return driving_; }
    // Device tilt for the tilt control scheme, -1 to 1 sideways.
    float tilt() const { return tilt_; }
    void SetTilt(float tilt) { tilt_ = tilt; }

    // Called by the engine at the end of each frame.
    void EndFrame();

  private:
    static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    DrivingControls driving_;
    float tilt_ = 0;
};

}  // namespace stunt::platform
