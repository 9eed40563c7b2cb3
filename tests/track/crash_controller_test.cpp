/*
 * Calls Crash directly on a hand-built wreck and steps the engine past each delayed effect: first
 * the body is detached and the flames are switched on, then, about a second later, the wreck is
 * destroyed if it is set to be. Each moment is bracketed by a check just before and just after it,
 * so a change of delay in CrashController needs new step counts here.
 */
#include "track/crash_controller.h"

#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "platform/scene/transform.h"
#include "support/engine_fixture.h"

namespace stunt::testing {
namespace {

using game::CrashController;
using platform::GameObject;
using platform::Vec3;

TEST(Crash, BreaksTheBodyAwaySetsFireAndClearsTheWreckUnlessKept) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "kept");
        EngineFixture f;
        GameObject& wreck = f.Create("Wreck");
        wreck.transform().SetPosition({10, 0, 5});
        wreck.transform().SetEulerAngles({0, 90, 0});
        GameObject& body = wreck.CreateChild("Body");
        body.transform().SetLocalPosition({0, 1, 2});
        GameObject& fire = wreck.CreateChild("Fire");
        GameObject& flame1 = fire.CreateChild("Flame 1");
        GameObject& flame2 = fire.CreateChild("Flame 2");
        flame1.SetActive(false);
        flame2.SetActive(false);
        auto& crash = wreck.AddComponent<CrashController>([&](CrashController& c) {
            c.body = body;
            c.fire = fire;
            c.shouldDestroyGameObject = destroy;
        });
        // These references can be tested after their object is destroyed; the plain reference to
        // the wreck must not be used then.
        platform::Ref<GameObject> kept = wreck;
        platform::Ref<GameObject> broken = body;
        // Under a wreck turned 90 degrees, the local offset of 2 along z lies along x in the
        // world. Detaching must therefore keep the world position, not the local one.
        const Vec3 world = body.transform().position();
        f.Step();

        crash.Crash();
        f.Step(2);  // 0.033 s
        EXPECT_EQ(body.transform().parent(), &wreck.transform());
        EXPECT_FALSE(flame1.activeSelf());
        f.Step(2);  // 0.067 s
        EXPECT_EQ(body.transform().parent(), nullptr);
        EXPECT_NEAR(Distance(body.transform().position(), world), 0, 1e-4f);
        EXPECT_TRUE(flame1.activeSelf());
        EXPECT_TRUE(flame2.activeSelf());

        // Counted from the crash, this reaches about 1.02 s with the wreck still there; the next
        // 0.1 s reaches about 1.12 s, by when it must be gone.
        f.StepSeconds(0.95f);
        EXPECT_TRUE(kept);
        f.StepSeconds(0.1f);
        EXPECT_EQ(static_cast<bool>(kept), !destroy);
        EXPECT_TRUE(broken);  // broken away, it outlives the wreck
        // The flame is a descendant of the wreck and is destroyed with it, so it can be read only
        // when the wreck is kept.
        if (!destroy) {
            EXPECT_TRUE(flame1.activeSelf());
        }
        EXPECT_FALSE(game::DataStorage::Level_Fail);
    }
}

TEST(Crash, WithoutABodyOnlyTheFireStarts) {
    EngineFixture f;
    GameObject& wreck = f.Create("Wreck");
    GameObject& fire = wreck.CreateChild("Fire");
    fire.CreateChild("Flame").SetActive(false);
    auto& crash = wreck.AddComponent<CrashController>([&](CrashController& c) { c.fire = fire; });
    f.Step();
    crash.Crash();
    f.StepSeconds(0.1f);
    EXPECT_TRUE(fire.transform().GetChild(0).gameObject().activeSelf());
}

}  // namespace
}  // namespace stunt::testing
