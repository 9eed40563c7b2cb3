/*
 * Pins down how transforms compose, convert and re-parent, how Euler angles map to rotations, how
 * watchers hear of changes made above them, and how an event list behaves when it is edited during
 * a raise. The tests that need a hierarchy build a small one in their own EngineFixture, so
 * nothing carries over between them. The watch tests declare their watchers before the fixture, so
 * the watchers are destroyed after it, and they unwatch at the end while both still live. Change
 * counts are compared with zero and not with an exact number, since one write may be reported more
 * than once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/event_list.h"
#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;

// Compares axis by axis with EXPECT, so a failure shows which components are off and the rest of
// the test still runs. The default tolerance absorbs float rounding from the rotations.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Transform, WorldValuesComposeThroughParents) {
    EngineFixture f;
    GameObject& parent = f.Create("P");
    GameObject& child = f.Create("C", &parent);
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about up is +X; scaled by 2.
    ExpectNear(child.transform().position(), {12, 0, 0});
    // The child is its own origin. Seen from the parent, (12,0,0) less the position 10 is (2,0,0),
    // turned back by 90 degrees it is (0,0,2), and divided by the scale it is (0,0,1).
    ExpectNear(child.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // The world offset from the parent is (0,4,0). The yaw leaves height alone and the scale of 2
    // halves it, so the local position is (0,2,0).
    child.transform().SetPosition({10, 4, 0});
    ExpectNear(child.transform().localPosition(), {0, 2, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    EngineFixture f;
    GameObject& a = f.Create("A");
    GameObject& b = f.Create("B");
    a.transform().SetPosition({5, 0, 0});
    a.transform().SetEulerAngles({0, 45, 0});
    b.transform().SetPosition({1, 2, 3});
    // With true the local values are recomputed under the moved and turned parent, so the world
    // position stays at (1,2,3).
    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {1, 2, 3});
    // With false the local values are kept instead. Detaching b here is also what makes it legal
    // to put a under b below.
    b.transform().SetParent(nullptr, false);
    EXPECT_FALSE(b.transform().SetParent(&b.transform())) << "no cycles";
    a.transform().SetParent(&b.transform());
    EXPECT_FALSE(b.transform().SetParent(&a.transform())) << "no cycles through children";
}

TEST(Transform, EulerAnglesRoundTrip) {
    // Besides plain angles, the cases take in a yaw past 180, values just below the 360 wrap, and
    // a pitch of 89, close to 90 where yaw and roll become hard to tell apart.
    const Vec3 cases[] = {{0, 0, 0},     {10, 20, 30}, {0, 270, 0}, {350, 0, 0},
                          {45, 180, 90}, {89, 10, 0},  {0, 0, 359}, {30, 300, 200}};
    for (const Vec3& e : cases) {
        Quat q = Quat::Euler(e);
        Vec3 back = q.EulerAngles();
        // Rotations are compared, not the three numbers, because different angle triples can
        // describe the same rotation.
        EXPECT_LT(Angle(Quat::Euler(back), q), 0.05f) << e.x << " " << e.y << " " << e.z;
        // Angles come back in the range from 0 up to but not including 360, so a pitch of 350 must
        // not return as -10.
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // Far from a pitch of 90 the same triple is expected back, not just an equal rotation.
    ExpectNear(Quat::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 0.01f);
}

TEST(Transform, YawTurnsAboutWorldUpAfterPitch) {
    Quat q = Quat::Euler(0, 90, 0);
    ExpectNear(q * Vec3::Forward(), {1, 0, 0});
    // A positive pitch tips forward downwards, which fixes the sign convention that the other
    // rotation tests rely on.
    Quat pitch_down = Quat::Euler(90, 0, 0);
    ExpectNear(pitch_down * Vec3::Forward(), {0, -1, 0});
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
}

// Counts the changes it hears of.
struct CountingWatcher : TransformWatcher {
    int changes = 0;
    // Does not look at which transform is passed, so a test that needs to tell two apart uses two
    // watchers.
    void OnTransformChanged(Transform&) override { ++changes; }
};

TEST(TransformWatch, WritesAboveAWatchedTransformCountAsItsChangesAndOthersDoNot) {
    CountingWatcher child_watch, sibling_watch;
    EngineFixture f;
    GameObject& root = f.Create("Root");
    GameObject& mid = f.Create("Mid", &root);
    GameObject& child = f.Create("Child", &mid);
    GameObject& sibling = f.Create("Sibling", &root);
    GameObject& elsewhere = f.Create("Elsewhere");
    child.transform().Watch(child_watch);
    sibling.transform().Watch(sibling_watch);
    child.transform().Watch(child_watch);  // once is enough

    struct Case {
        const char* what;
        std::function<void()> write;
        bool child, sibling;  // heard of it (once or more)
    };
    // The cases run in order on one hierarchy and build on each other. The sibling must have been
    // re-parented under Mid before a move of Mid can reach it.
    const Case cases[] = {
        {"an unrelated object moves",
         [&] {
             elsewhere.transform().SetPosition({1, 2, 3});
         },
         false, false},
        {"the child's own position",
         [&] {
             child.transform().SetLocalPosition({0, 1, 0});
         },
         true, false},
        {"the parent turns",
         [&] {
             mid.transform().SetEulerAngles({0, 30, 0});
         },
         true, false},
        {"the grandparent scales",
         [&] {
             root.transform().SetLocalScale({2, 2, 2});
         },
         true, true},
        {"the grandparent is translated",
         [&] {
             root.transform().Translate({1, 0, 0});
         },
         true, true},
        {"the sibling is re-parented", [&] { sibling.transform().SetParent(&mid.transform()); },
         false, true},
        {"its new parent moves",
         [&] {
             mid.transform().SetPosition({4, 0, 0});
         },
         true, true},
        {"a sibling order change", [&] { sibling.transform().SetSiblingIndex(0); }, false, false},
    };
    for (const Case& c : cases) {
        // Cleared before the write, so that the counts belong to this case alone.
        child_watch.changes = sibling_watch.changes = 0;
        c.write();
        EXPECT_EQ(child_watch.changes > 0, c.child) << c.what;
        EXPECT_EQ(sibling_watch.changes > 0, c.sibling) << c.what;
    }

    // One Unwatch must undo both Watch calls above. Had the second call registered the watcher
    // again, the next move of the root would still be counted.
    child.transform().Unwatch(child_watch);
    child_watch.changes = 0;
    root.transform().Translate({1, 0, 0});
    EXPECT_EQ(child_watch.changes, 0) << "unwatched";
    EXPECT_GT(sibling_watch.changes, 0);
    sibling.transform().Unwatch(sibling_watch);
}

TEST(TransformWatch, AWatchedSubtreeMovedUnderANewParentHearsThatParentsMoves) {
    CountingWatcher watch;
    EngineFixture f;
    GameObject& carrier = f.Create("Carrier");
    GameObject& holder = f.Create("Holder");
    GameObject& volume = f.Create("Volume", &holder);
    volume.transform().Watch(watch);
    // The carrier is not yet above the volume, so its move must go unheard.
    carrier.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(watch.changes, 0);
    // The local pose is kept, so the holder and the volume below it shift by the carrier's (1,0,0)
    // although neither was written directly.
    holder.transform().SetParent(&carrier.transform(), false);
    EXPECT_GT(watch.changes, 0) << "the world pose changed with the parent";
    // Cleared to tell the carrier's next move apart from the change caused by the re-parenting.
    watch.changes = 0;
    carrier.transform().SetPosition({2, 0, 0});
    EXPECT_GT(watch.changes, 0);
    volume.transform().Unwatch(watch);
}

TEST(EventList, RaisesInOrderAndChangesDuringARaiseApplyNextTime) {
    EventList<int> list;
    std::vector<int> seen;
    // Declared ahead of the first listener, which captures it by reference and reads it only when
    // the list is raised, after the id has been assigned.
    EventList<int>::ListenerId second = 0;
    list.AddListener([&](int v) {
        seen.push_back(v);
        list.RemoveListener(second);
    });
    second = list.AddListener([&](int v) { seen.push_back(v * 10); });
    // The first listener records 1 and removes the second, which still takes part in this raise
    // and records 10. The next raise records just 2, and removing the same id again has no effect.
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
}

}  // namespace
}  // namespace stunt::platform
