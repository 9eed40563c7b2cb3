#include "backends/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace stunt::backends {
namespace {

// The caller goes on while a run is under way on the job's thread; runs never overlap, and each
// sees what the one before wrote (a run its thread has not taken up yet may happen in Wait).
TEST(BackgroundJob, RunsOffTheCallersThreadOneRunAtATime) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<std::thread::id> threads;
    std::atomic<int> inside{0};
    int overlaps = 0;
    int runs = 0;
    BackgroundJob job([&] {
        if (inside.fetch_add(1) != 0) ++overlaps;
        ++runs;  // unguarded: a race here shows under ThreadSanitizer
        std::unique_lock<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        inside.fetch_sub(1);
    });
    EXPECT_TRUE(job.Finished());

    job.Start();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !threads.empty(); });
        EXPECT_NE(threads[0], std::this_thread::get_id());
        EXPECT_FALSE(job.Finished()) << "the run is held back, so Start returned before it ended";
        release = true;
    }
    changed.notify_all();
    for (int i = 0; i < 50; ++i)
        job.Start();
    job.Wait();
    EXPECT_TRUE(job.Finished());
    EXPECT_TRUE(job.Threaded());
    EXPECT_EQ(runs, 51);
    EXPECT_EQ(overlaps, 0);
}

// Requests made while a run is under way never wait and make one more run between them; a
// request just before Stop still runs, and the job starts anew after it.
TEST(BackgroundJob, RequestsDuringARunFoldIntoOneMoreAndStopRunsWhatIsDue) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    int runs = 0;
    BackgroundJob job([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++runs;
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    job.Request();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    for (int i = 0; i < 10; ++i)
        job.Request();  // the run is held back: these return at once
    EXPECT_FALSE(job.Finished());
    {
        const std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    job.Wait();
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(runs, 2);

    job.Request();
    job.Stop();
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(job.Threaded());
    job.Start();
    job.Wait();
    EXPECT_EQ(runs, 4);
}

// A run handed over just before the job goes still happens.
TEST(BackgroundJob, DestructionWaitsForTheRunHandedOver) {
    std::atomic<int> runs{0};
    {
        BackgroundJob job([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++runs;
        });
        job.Start();
    }
    EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace stunt::backends
