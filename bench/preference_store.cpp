// What the durable preference store costs the frame thread: writes and reads (memory only) and the
// end-of-frame hand-over of the frame's writes to the store's writer thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;
using stunt::backends::SqlitePreferenceStore;

// A fresh database in a folder of its own, removed afterwards.
class BenchStore {
  public:
    BenchStore() {
        folder_ = fs::temp_directory_path() / ("stunt_bench_prefs." + std::to_string(::getpid()) +
                                               "." + std::to_string(next_++));
        fs::remove_all(folder_);
        log_.SetSink({});
        store_ = std::make_unique<SqlitePreferenceStore>(folder_ / "preferences.db", log_);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    SqlitePreferenceStore* operator->() { return store_.get(); }

  private:
    static inline int next_ = 0;
    fs::path folder_;
    stunt::platform::Log log_;
    std::unique_ptr<SqlitePreferenceStore> store_;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("Stars " + std::to_string(i));
    return keys;
}

void BM_SetIntSameKey(benchmark::State& state) {
    BenchStore store;
    store->SetInt("Cash", 0);
    store->EndFrame();
    std::int32_t value = 0;
    for (auto _ : state)
        store->SetInt("Cash", ++value);
}
BENCHMARK(BM_SetIntSameKey);

void BM_SetIntAlternatingKeys(benchmark::State& state) {
    BenchStore store;
    store->SetInt("Cash", 0);
    store->SetInt("XP", 0);
    store->EndFrame();
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        store->SetInt((value & 1) ? "Cash" : "XP", value);
    }
}
BENCHMARK(BM_SetIntAlternatingKeys);

// The first write of a key in a frame also records it as dirty.
void BM_SetIntCleanKey(benchmark::State& state) {
    BenchStore store;
    const auto keys = Keys(1000);
    for (const auto& key : keys)
        store->SetInt(key, 0);
    store->EndFrame();
    std::size_t next = 0;
    for (auto _ : state) {
        store->SetInt(keys[next], 1);
        if (++next == keys.size()) {
            state.PauseTiming();
            store->EndFrame();
            next = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SetIntCleanKey);

void BM_GetInt(benchmark::State& state) {
    BenchStore store;
    for (const auto& key : Keys(30))
        store->SetInt(key, 3);
    store->SetInt("Cash", 1234);
    store->EndFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("Cash"));
}
BENCHMARK(BM_GetInt);

// A frame that changed N keys, committed at its end.
void BM_EndFrame(benchmark::State& state) {
    BenchStore store;
    const auto keys = Keys(static_cast<int>(state.range(0)));
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& key : keys)
            store->SetInt(key, value);
        store->EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EndFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// A frame's writes: a few keys, one of them new now and then.
void WriteFrame(BenchStore& store, std::int32_t value) {
    store->SetInt("Cash", value);
    store->SetFloat("Time", static_cast<float>(value) * 0.02f);
    store->SetInt("Stars " + std::to_string(value % 40), value);
}

// Sorted frame times: the median, the 99.9th percentile and the worst, in microseconds.
void TailCounters(benchmark::State& state, std::vector<double>& frames) {
    std::sort(frames.begin(), frames.end());
    auto at = [&](double share) {
        return frames[static_cast<std::size_t>(share * static_cast<double>(frames.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = frames.back();
    state.counters["over_1ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1000.0));
}

// The store's work at the end of every frame over many frames that each change a few keys: its
// tail, where a frame would wait for the disk, is what a player would feel. The frames come at
// 1,000 a second, the highest rate the game runs at (`--fps 1000`), with the rest of each frame
// spent asleep, as a game's frame is mostly spent elsewhere. One iteration is one frame.
void BM_StoreFrameTail(benchmark::State& state) {
    BenchStore store;
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int32_t value = 0;
    auto next_frame = std::chrono::steady_clock::now();
    for (auto _ : state) {
        WriteFrame(store, ++value);
        const auto t0 = std::chrono::steady_clock::now();
        store->EndFrame();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
        next_frame += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next_frame);
    }
    TailCounters(state, frames);
}
BENCHMARK(BM_StoreFrameTail)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The same frames back to back, as a bot writing every frame would make them: the frame thread
// then waits for each commit, so this shows the writer thread's own tail.
void BM_StoreCommitTail(benchmark::State& state) {
    BenchStore store;
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int32_t value = 0;
    for (auto _ : state) {
        WriteFrame(store, ++value);
        const auto t0 = std::chrono::steady_clock::now();
        store->EndFrame();
        store->WaitForWrites();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    TailCounters(state, frames);
}
BENCHMARK(BM_StoreCommitTail)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
