#include "backends/background_job.h"

#include <system_error>

namespace stunt::backends {

void BackgroundJob::Start() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !due_ && !running_; });
    HandOver(lock);
}

void BackgroundJob::Request() {
    std::unique_lock<std::mutex> lock(mutex_);
    HandOver(lock);
}

void BackgroundJob::HandOver(std::unique_lock<std::mutex>& lock) {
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
    idle_.store(false, std::memory_order_relaxed);
    lock.unlock();
    wake_.notify_one();
}

void BackgroundJob::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        done_.wait(lock, [this] { return !running_; });
        if (!due_) return;
        // Its thread has not taken the run up yet (a busy machine may not give it the processor
        // for a while): the caller, who would only wait, does the work itself.
        RunHere(lock);
    }
}

void BackgroundJob::RunHere(std::unique_lock<std::mutex>& lock) {
    due_ = false;
    running_ = true;
    lock.unlock();
    work_();
    lock.lock();
    running_ = false;
    // Release: whoever sees the job finished also sees what the run wrote.
    idle_.store(!due_, std::memory_order_release);
    done_.notify_all();
    // A run requested meanwhile, while the caller ran this one: the thread takes it.
    if (due_) wake_.notify_one();
}

void BackgroundJob::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    thread_ = std::thread();
    stop_ = false;
}

bool BackgroundJob::Threaded() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
}

void BackgroundJob::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return (due_ && !running_) || stop_; });
        // A run handed over before the stop still happens: its owner waits for it.
        if (!due_ || running_) return;
        RunHere(lock);
    }
}

}  // namespace stunt::backends
