// Per-frame cost of the engine's dispatch, next to a plain loop of virtual calls over the same
// kind of objects, and the cost of resuming routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/scene/engine.h"

namespace {

using namespace stunt::platform;

struct Ticker : Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct Idle : Component {};

// The baseline: the same components, in the same memory, called through a plain vector of
// base pointers with no engine in between.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    std::vector<Component*> order;
    for (std::size_t i = 0; i < n; ++i) {
        order.push_back(&engine.activeScene().CreateObject("t").AddComponent<Ticker>());
    }
    for (auto _ : state) {
        for (Component* c : order)
            c->Update();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The whole frame (time, starts, fixed steps, updates, routines, end of frame) with n updating
// components: what the engine adds over the plain loop.
void BM_EngineFrameUpdates(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    for (std::size_t i = 0; i < n; ++i)
        engine.activeScene().CreateObject("t").AddComponent<Ticker>();
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state)
        engine.Tick(0.0f);  // no fixed step: updates only
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Components without per-frame hooks: the frame should cost the same whatever their number.
void BM_EngineFrameIdleComponents(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    for (std::size_t i = 0; i < n; ++i)
        engine.activeScene().CreateObject("i").AddComponent<Idle>();
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state)
        engine.Tick(0.0f);
}

struct Looper : Component {
    long resumes = 0;
    void Start() override { StartRoutine(Loop()); }
    Routine Loop() {
        while (true) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

void BM_RoutineResume(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    for (std::size_t i = 0; i < n; ++i)
        engine.activeScene().CreateObject("r").AddComponent<Looper>();
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state)
        engine.Tick(0.0f);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_EngineFrameUpdates)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_EngineFrameIdleComponents)->Arg(0)->Arg(1000)->Arg(100000);
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
