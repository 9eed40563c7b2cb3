#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace stunt::backends {

// One piece of work that the frame thread hands to a thread of its own and goes on: the store's
// commits, the journal's checkpoints, file writes. Runs never overlap, and each sees what the one
// before wrote. Where no thread can start (a browser page has none), a run happens at once on the
// caller's thread. The thread starts at the first run and ends at Stop (or with the object); a
// run handed over before that still happens.
class BackgroundJob {
  public:
    explicit BackgroundJob(std::function<void()> work) : work_(std::move(work)) {}
    ~BackgroundJob() { Stop(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // One run per call: waits for the run before it to end first.
    void Start();
    // A run is due, without waiting: while one is under way, one more follows it, however often
    // this is called meanwhile.
    void Request();
    // Until no run is due or under way; what the runs wrote is then visible to the caller. A run
    // that its thread has not taken up yet happens here, on the caller's thread.
    void Wait();
    // No run is due or under way (then what they wrote is visible). Takes no lock: the frame
    // thread asks every frame.
    bool Finished() const { return idle_.load(std::memory_order_acquire); }
    // Waits for the runs due and under way and ends the thread; a later run starts a new one.
    void Stop();
    // Runs happened on the job's own thread (false where none could start), for tests.
    bool Threaded();

  private:
    // Marks a run due and wakes the thread, starting it first; where none starts, runs it here.
    // `lock` is held on entry and released on return.
    void HandOver(std::unique_lock<std::mutex>& lock);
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
    // !due_ && !running_, kept beside them for Finished.
    std::atomic<bool> idle_{true};
    std::thread thread_;
};

}  // namespace stunt::backends
