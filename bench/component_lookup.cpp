// Component lookups on one object: by concrete type, by base class, by an interface, and for a
// type the object does not hold, next to the plain dynamic_cast walk over the same list.
#include <benchmark/benchmark.h>

#include "platform/scene/engine.h"

namespace {

using namespace stunt::platform;

struct Driveable {
    Driveable() = default;
    Driveable(const Driveable&) = delete;
    Driveable& operator=(const Driveable&) = delete;
    virtual ~Driveable() = default;
    virtual int Gear() const = 0;
};
struct Part : Component {};
template <int N>
struct Filler : Component {};
struct Gearbox : Part, Driveable {
    int Gear() const override { return 2; }
};
struct Missing : Component {};

// An object with `range(0)` other components ahead of the one looked up (the game's objects
// hold a handful).
GameObject& FillObject(Engine& engine, benchmark::State& state) {
    GameObject& o = engine.activeScene().CreateObject("car");
    for (int i = 0; i < state.range(0); ++i) {
        if (i % 3 == 0) o.AddComponent<Filler<0>>();
        if (i % 3 == 1) o.AddComponent<Filler<1>>();
        if (i % 3 == 2) o.AddComponent<Filler<2>>();
    }
    o.AddComponent<Gearbox>();
    return o;
}

template <class T>
void BM_GetComponent(benchmark::State& state) {
    Engine engine;
    GameObject& o = FillObject(engine, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(o.GetComponent<T>());
}

// The walk lookups made before they kept their answers.
template <class T>
void BM_DynamicCastWalk(benchmark::State& state) {
    Engine engine;
    GameObject& o = FillObject(engine, state);
    for (auto _ : state) {
        T* found = nullptr;
        for (const auto& c : o.components()) {
            if ((found = dynamic_cast<T*>(c.get()))) break;
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_GetComponent<Gearbox>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_GetComponent<Part>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_GetComponent<Driveable>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_GetComponent<Missing>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_DynamicCastWalk<Gearbox>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_DynamicCastWalk<Part>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_DynamicCastWalk<Driveable>)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_DynamicCastWalk<Missing>)->Arg(0)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
