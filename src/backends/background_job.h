#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace stunt::backends {

// One piece of work, run on a thread of its own each time it is started, so that the frame
// thread hands it over and goes on. At most one run is under way; Start waits for the one before.
// Where no thread can start (a browser page has none), a run happens at once on the caller's
// thread. The thread starts at the first run and stops with the object.
class BackgroundJob {
  public:
    explicit BackgroundJob(std::function<void()> work) : work_(std::move(work)) {}
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    void Start();
    // Until the run started last has finished; what it wrote is then visible to the caller. A run
    // that its thread has not taken up yet happens here, on the caller's thread.
    void Wait();
    // The run started last has finished (or none was started).
    bool Finished();
    // Runs happened on the job's own thread (false where none could start), for tests.
    bool Threaded();

  private:
    void Run();
    // The run that is due, on this thread; `lock` is held before and after.
    void RunHere(std::unique_lock<std::mutex>& lock);

    const std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool due_ = false;
    bool running_ = false;
    bool stop_ = false;
    bool without_thread_ = false;
    std::thread thread_;
};

}  // namespace stunt::backends
