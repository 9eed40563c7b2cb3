#pragma once

#include <algorithm>

namespace stunt::backends {

// How long a failed write waits before it is tried again: one frame after the first failure,
// twice as long after each further one, at most 64 (about a second); nothing once one went through.
class RetryBackoff {
  public:
    // True while a retry still waits, counting this frame off the wait.
    bool Waiting() {
        if (frames_left_ <= 0) return false;
        --frames_left_;
        return true;
    }
    void Failed() {
        delay_ = std::clamp(delay_ * 2, 1, kMostFrames);
        frames_left_ = delay_;
    }
    void Succeeded() { delay_ = frames_left_ = 0; }
    // The next try goes out at once; the delay after another failure still grows.
    void Skip() { frames_left_ = 0; }

  private:
    static constexpr int kMostFrames = 64;
    int delay_ = 0;
    int frames_left_ = 0;
};

}  // namespace stunt::backends
