#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/scene/engine.h"
#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;

// An interface that no component derives from through Component: found by a cross cast.
struct Steering {
    Steering() = default;
    Steering(const Steering&) = delete;
    Steering& operator=(const Steering&) = delete;
    virtual ~Steering() = default;
    virtual int Lock() const = 0;
    int ratio = 14;
};
struct Part : Component {
    int wear = 0;
};
struct Wheel : Part {};
struct Plain : Component {};
// The interface first: it lies before the component part, and the part is not at the start.
struct Rack : Steering, Part {
    int Lock() const override { return 30; }
};
// The interface last: it lies after the component part.
struct Tiller : Part, Steering {
    int Lock() const override { return 45; }
};

template <class T>
void ExpectAnswersOfTheTypeSystem(const GameObject& o) {
    for (int pass = 0; pass < 2; ++pass) {  // the first pass fills the tables, the second reads
        for (const auto& c : o.components()) {
            Component& asked = *c;
            EXPECT_EQ(ComponentCast<T>(asked), dynamic_cast<T*>(&asked))
                << typeid(T).name() << " asked of a " << typeid(asked).name() << ", pass " << pass;
        }
    }
}

TEST(ComponentLookup, AnswersAsTheTypeSystemForConcreteTypesBasesAndInterfaces) {
    EngineFixture f;
    GameObject& o = f.Create("Car");
    o.AddComponent<Plain>();
    Wheel& wheel = o.AddComponent<Wheel>();
    Rack& rack = o.AddComponent<Rack>();
    Tiller& tiller = o.AddComponent<Tiller>();
    // The cases below are only worth their name if the parts really sit at other addresses.
    ASSERT_NE(static_cast<void*>(static_cast<Component*>(&rack)), static_cast<void*>(&rack));
    ASSERT_NE(static_cast<void*>(static_cast<Steering*>(&tiller)),
              static_cast<void*>(static_cast<Component*>(&tiller)));

    ExpectAnswersOfTheTypeSystem<Component>(o);
    ExpectAnswersOfTheTypeSystem<Plain>(o);
    ExpectAnswersOfTheTypeSystem<Part>(o);
    ExpectAnswersOfTheTypeSystem<const Part>(o);
    ExpectAnswersOfTheTypeSystem<Wheel>(o);
    ExpectAnswersOfTheTypeSystem<Rack>(o);
    ExpectAnswersOfTheTypeSystem<Tiller>(o);
    ExpectAnswersOfTheTypeSystem<Steering>(o);
    ExpectAnswersOfTheTypeSystem<const Steering>(o);

    EXPECT_EQ(o.GetComponent<Part>(), &wheel);
    EXPECT_EQ(o.GetComponent<Steering>(), static_cast<Steering*>(&rack));
    EXPECT_EQ(o.GetComponent<Steering>()->Lock(), 30);
    EXPECT_EQ(o.GetComponents<Steering>(),
              (std::vector<Steering*>{&rack, static_cast<Steering*>(&tiller)}));
    EXPECT_EQ(o.GetComponents<Part>(), (std::vector<Part*>{&wheel, &rack, &tiller}));
    EXPECT_EQ(f.Create("Bare").GetComponent<Steering>(), nullptr);
}

TEST(ComponentLookup, SeesAComponentOnceItIsAddedAndItsCreationHookFindsItself) {
    struct Fitter : Part {
        Part* found_in_create = nullptr;
        Steering* steering_in_create = nullptr;
        void OnCreate() override {
            found_in_create = GetComponent<Part>();
            gameObject().AddComponent<Rack>();
            steering_in_create = GetComponent<Steering>();
        }
    };
    EngineFixture f;
    GameObject& o = f.Create("Car");
    Fitter& fitter = o.AddComponent<Fitter>([&](Fitter&) {
        EXPECT_EQ(o.GetComponent<Part>(), nullptr) << "not on the object while configured";
    });
    EXPECT_EQ(fitter.found_in_create, &fitter);
    ASSERT_NE(fitter.steering_in_create, nullptr);
    EXPECT_EQ(fitter.steering_in_create->Lock(), 30);
}

struct LoudWatcher;

// A part that asks, from its destructor, what it is and what its object holds: by then it is
// only a Watcher, whatever it was built as.
struct Watcher : Part {
    struct Seen {
        bool as_loud = true;
        bool as_watcher = false;
        bool as_steering = true;
        bool sibling = false;
        bool self_on_object = true;
    };
    Seen* seen = nullptr;
    Watcher() = default;
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    ~Watcher() override;
};
struct LoudWatcher : Watcher, Steering {
    int Lock() const override { return 1; }
};
Watcher::~Watcher() {
    seen->as_loud = ComponentCast<LoudWatcher>(*this) != nullptr;
    seen->as_watcher = ComponentCast<Watcher>(*this) == this;
    seen->as_steering = ComponentCast<Steering>(*this) != nullptr;
    seen->sibling = gameObject().GetComponent<Plain>() != nullptr;
    seen->self_on_object = gameObject().GetComponent<Watcher>() != nullptr;
}

TEST(ComponentLookup, ADyingComponentIsItsPartialTypeAndOffItsObject) {
    enum class Ending { kComponentDestroyed, kObjectDestroyed, kEngineShutDown };
    const struct {
        Ending ending;
        bool sibling_found;
    } cases[] = {
        {Ending::kComponentDestroyed, true},  // the object lives on with its other parts
        {Ending::kObjectDestroyed, false},    // the object's list is gone first
        {Ending::kEngineShutDown, false},
    };
    for (const auto& c : cases) {
        Watcher::Seen seen;
        {
            EngineFixture f;
            GameObject& o = f.Create("Car");
            LoudWatcher& loud =
                o.AddComponent<LoudWatcher>([&](LoudWatcher& w) { w.seen = &seen; });
            o.AddComponent<Plain>();
            // Asked while whole, so the tables remember that this type is one of each.
            ASSERT_EQ(o.GetComponent<LoudWatcher>(), &loud);
            ASSERT_NE(o.GetComponent<Steering>(), nullptr);
            if (c.ending == Ending::kComponentDestroyed) f.engine().Destroy(loud);
            if (c.ending == Ending::kObjectDestroyed) f.engine().Destroy(o);
            f.Step();
        }
        SCOPED_TRACE(static_cast<int>(c.ending));
        EXPECT_FALSE(seen.as_loud);
        EXPECT_TRUE(seen.as_watcher);
        EXPECT_FALSE(seen.as_steering);
        EXPECT_EQ(seen.sibling, c.sibling_found);
        EXPECT_FALSE(seen.self_on_object);
    }
}

// Engines on several threads at once, each adding types that nobody has numbered or looked up
// before: they number and fill the shared tables together and all read the same answers.
template <int N>
struct Fresh : Component {};
template <int N>
struct FreshRack : Fresh<N>, Steering {
    int Lock() const override { return N; }
};

template <int N>
void BuildAndLookUp() {
    Engine engine;
    GameObject& o = engine.activeScene().CreateObject("Car");
    o.AddComponent<Plain>();
    FreshRack<N>& rack = o.AddComponent<FreshRack<N>>();
    o.AddComponent<Fresh<N>>();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(o.GetComponent<Fresh<N>>(), &rack);
        EXPECT_EQ(o.GetComponent<Steering>(), static_cast<Steering*>(&rack));
        EXPECT_EQ(o.GetComponents<Fresh<N>>().size(), 2U);
        EXPECT_EQ(o.GetComponent<FreshRack<N + 1>>(), nullptr);
    }
}

TEST(ComponentLookup, EnginesOnSeveralThreadsShareTheTablesSafely) {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&start, t] {
            start.arrive_and_wait();
            if (t % 2 == 0) {
                BuildAndLookUp<1>();
            } else {
                BuildAndLookUp<2>();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
}

}  // namespace
}  // namespace stunt::platform
