#include "backends/background_job.h"

#include <system_error>

namespace stunt::backends {

BackgroundJob::~BackgroundJob() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void BackgroundJob::Start() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !due_ && !running_; });
    if (!thread_.joinable() && !without_thread_) {
        try {
            thread_ = std::thread(&BackgroundJob::Run, this);
        } catch (const std::system_error&) {
            without_thread_ = true;
        }
    }
    if (without_thread_) {
        lock.unlock();
        work_();
        return;
    }
    due_ = true;
    lock.unlock();
    wake_.notify_one();
}

void BackgroundJob::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Its thread has not taken the run up yet (a busy machine may not give it the processor for
    // a while): the caller, who would only wait, does the work itself.
    if (due_) {
        RunHere(lock);
        return;
    }
    done_.wait(lock, [this] { return !running_; });
}

void BackgroundJob::RunHere(std::unique_lock<std::mutex>& lock) {
    due_ = false;
    running_ = true;
    lock.unlock();
    work_();
    lock.lock();
    running_ = false;
    done_.notify_all();
}

bool BackgroundJob::Finished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !due_ && !running_;
}

bool BackgroundJob::Threaded() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

void BackgroundJob::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stop_; });
        // A run handed over before the stop still happens: its owner waits for it.
        if (!due_) return;
        RunHere(lock);
    }
}

}  // namespace stunt::backends
