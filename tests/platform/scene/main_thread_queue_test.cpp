#include "platform/scene/main_thread_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace stunt::platform {
namespace {

// Workers post while the main thread runs its frames, as downloads do: every task runs once, on
// the main thread, and a task posted while the ready ones run waits for a later frame.
TEST(MainThreadQueue, TasksPostedFromWorkersRunOnceOnTheMainThreadInALaterFrame) {
    constexpr int kWorkers = 4;
    constexpr int kTasksEach = 200;
    MainThreadQueue queue;
    const auto main_thread = std::this_thread::get_id();
    std::vector<int> runs(std::size_t{kWorkers} * kTasksEach,
                          0);  // touched by the main thread only
    int off_main_thread = 0;
    int frame = 0;
    int reposted_ran_in_frame = -1;

    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kTasksEach; ++i) {
                queue.Post([&, index = w * kTasksEach + i] {
                    ++runs[index];
                    off_main_thread += std::this_thread::get_id() != main_thread ? 1 : 0;
                });
            }
            finished.fetch_add(1);
        });
    }
    int reposted_in_frame = -1;
    queue.Post([&] {
        reposted_in_frame = frame;
        queue.Post([&] { reposted_ran_in_frame = frame; });
    });
    auto run_frame = [&] {
        queue.RunReady();
        queue.EndFrame();
        ++frame;
    };
    while (finished.load() < kWorkers)
        run_frame();
    for (auto& worker : workers)
        worker.join();
    while (!queue.Empty())
        run_frame();

    EXPECT_EQ(off_main_thread, 0);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kWorkers * kTasksEach);
    EXPECT_GT(reposted_ran_in_frame, reposted_in_frame);
}

}  // namespace
}  // namespace stunt::platform
