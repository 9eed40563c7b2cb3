// What the durable preference store costs the frame thread: writes and reads (memory only) and the
// end-of-frame commit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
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

// The store's work at the end of every frame over a campaign's worth of frames that each change
// a few keys: its tail, where a frame waits for the journal to be copied into the file and
// synced, is what a player would feel. One iteration is one frame.
void BM_StoreFrameTail(benchmark::State& state) {
    BenchStore store;
    std::vector<double> frames;
    frames.reserve(200000);
    std::int32_t value = 0;
    for (auto _ : state) {
        ++value;
        store->SetInt("Cash", value);
        store->SetFloat("Time", static_cast<float>(value) * 0.02f);
        store->SetInt("Stars " + std::to_string(value % 40), value);
        const auto t0 = std::chrono::steady_clock::now();
        store->EndFrame();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double share) {
        return frames[static_cast<std::size_t>(share * static_cast<double>(frames.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = frames.back();
}
BENCHMARK(BM_StoreFrameTail)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
