// One vehicle circling on a flat track among 0 to 10,000 trigger volumes: the cost of one fixed
// step through the engine (input step, pose sync, simulation, write-back, trigger callbacks),
// next to stepping the same Bullet world directly, alternately in the same loop. The direct step
// is the same world object, so it runs with the world's own set-up (bounds of moving objects
// only, its walks skipping sleeping statics): the difference is our share alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using namespace stunt::platform;
// This thread's CPU time: the machine is shared, and wall time would count other work too.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

struct Counter : Component {
    long events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
};

struct Track {
    Engine engine;
    PhysicsWorld* world = nullptr;
    Counter* counter = nullptr;

    explicit Track(int triggers) {
        engine.log().SetSink({});
        world = PhysicsWorld::Ensure(engine);
        Scene& scene = engine.activeScene();
        auto& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {640, 1, 640}; });
        // A square grid of checkpoint-sized volumes, 6 m apart, centred on the vehicle's circle:
        // the vehicle passes a few, the rest lie ever further away.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triggers))));
        for (int i = 0; i < triggers; ++i) {
            auto& t = scene.CreateObject("Checkpoint");
            const int column = i % side - side / 2;  // whole cells from the centre
            const int row = i / side - side / 2;
            t.transform().SetPosition(
                {6.0f * static_cast<float>(column), 1.0f, 6.0f * static_cast<float>(row)});
            t.AddComponent<BoxCollider>([](BoxCollider& b) {
                b.size = {1, 1, 1};
                b.isTrigger = true;
            });
        }
        auto& car = scene.CreateObject("Car");
        car.SetTag("Player");
        car.transform().SetPosition({0, 0.4f, 0});
        auto& vc = car.AddComponent<VehicleController>();
        vc.externalInput = true;
        vc.throttleInput = 0.35f;
        vc.steerInput = 0.4f;
        counter = &car.AddComponent<Counter>();
        for (int i = 0; i < 250; ++i)
            engine.Tick(Time::kFixedDeltaTime);  // settle and get up to speed
    }
};

void BM_FixedStep(benchmark::State& state) {
    Track track(static_cast<int>(state.range(0)));
    auto* raw = static_cast<btDiscreteDynamicsWorld*>(track.world->nativeWorld());
    double ours = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        track.engine.Tick(Time::kFixedDeltaTime);  // exactly one fixed step
        auto t1 = Clock::now();
        raw->stepSimulation(Time::kFixedDeltaTime, 0, Time::kFixedDeltaTime);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        direct += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = ours / n;
    state.counters["bullet_us"] = direct / n;
    state.counters["ratio"] = direct > 0 ? ours / direct : 0;
    state.counters["callbacks"] = static_cast<double>(track.counter->events);
}
BENCHMARK(BM_FixedStep)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
