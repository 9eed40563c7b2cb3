#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace stunt::platform {

// Hands work from services (and their worker threads) to the main thread. Whatever is posted
// during frame N runs in frame N+1 or later, never re-entrantly inside the caller.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    // Any thread.
    void Post(Task task);

    // Main thread, once per frame: runs what became ready at the last end of frame.
    void RunReady();
    // Main thread, at the end of each frame: what was posted so far becomes ready.
    void EndFrame();

    bool Empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Task> incoming_;
    std::vector<Task> ready_;
};

}  // namespace stunt::platform
