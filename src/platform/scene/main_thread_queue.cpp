/*
 * Passes tasks through two lists under one mutex: posts enter incoming_, the end of a frame moves
 * them to ready_, and RunReady drains that.
 */
#include "platform/scene/main_thread_queue.h"

namespace stunt::platform {

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(task));
}

void MainThreadQueue::RunReady() {
    std::vector<Task> run;
    {
        std::lock_guard lock(mutex_);
        run.swap(ready_);
    }
    // Runs with the mutex free, since a task may itself call Post.
    for (auto& task : run)
        task();
}

void MainThreadQueue::EndFrame() {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) {
        ready_.swap(incoming_);
    } else {
        for (auto& task : incoming_)
            ready_.push_back(std::move(task));
        incoming_.clear();
    }
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return incoming_.empty() && ready_.empty();
}

}  // namespace stunt::platform
