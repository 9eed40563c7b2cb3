/*
 * Tests small HUD components one at a time in a bare engine. The spinners are run through one
 * table that compares their local rotation after a second of frames. CopyActive is followed
 * through enabling, disabling and the destruction of its target at the end of the frame. The
 * native ad widget is checked through the requests that a recording ad service receives, and once
 * more with no such service installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/scene/math.h"
#include "platform/scene/transform.h"
#include "platform/services/ads.h"
#include "presentation/copy_active.h"
#include "presentation/rotation.h"
#include "presentation/rotation2.h"
#include "presentation/rotation3.h"
#include "presentation/rotation4.h"
#include "presentation/test.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;

// ---- spinners ----

struct SpinCase {
    const char* name;
    std::function<void(GameObject&, float var)> add;  // var < 0: keep the default
    float var;
    float time_scale;
    Vec3 axis;
    // Signed: a negative angle is a turn the other way about the same axis.
    float degrees;  // after one second of real frames
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails, instead of the raw bytes of the struct.
void PrintTo(const SpinCase& c, std::ostream* out) {
    *out << c.name;
}

class SpinnerSpeed : public ::testing::TestWithParam<SpinCase> {};

// Wraps the component type in a plain function, so that four unrelated spinner classes fit into
// one parameter table.
template <class Spinner>
std::function<void(GameObject&, float)> Adds() {
    return [](GameObject& o, float var) {
        o.AddComponent<Spinner>([var](Spinner& s) {
            if (var >= 0) s.var = var;
        });
    };
}

TEST_P(SpinnerSpeed, TurnsAboutItsOwnAxisInGameTime) {
    const SpinCase& c = GetParam();
    testing::EngineFixture f;
    GameObject& parent = f.Create("Pivot");
    parent.transform().SetLocalEulerAngles(
        {0, 0, 90});  // the child's own axes differ from the world's
    // Under a parent turned by 90 degrees, a spin about a world axis would give another local
    // rotation than a spin about the object's own axis.
    GameObject& spinner = f.Create("Spinner", &parent);
    c.add(spinner, c.var);
    f.engine().time().SetTimeScale(c.time_scale);
    // Four frames of 0.25 s make the one real second that the table's angles are given for.
    f.Step(4, 0.25f);
    Quat expected = Quat::AngleAxis(c.degrees, c.axis);
    EXPECT_LT(platform::Angle(spinner.transform().localRotation(), expected), 0.1f);
}

// Worked out: 360 x 0.25 = 90, and at half time scale 45. The backwards spinners keep their
// default of 0.2, so 360 x 0.2 = 72 with a minus sign; 0.125 gives -45. A time scale of 0 gives no
// turn whatever var is.
INSTANTIATE_TEST_SUITE_P(
    HudSpinners, SpinnerSpeed,
    ::testing::Values(
        // One second of frames turns 360 x var x the time scale degrees.
        SpinCase{"RotationDefaultZ", Adds<Rotation>(), 0.25f, 1, {0, 0, 1}, 90},
        SpinCase{"Rotation2Y", Adds<Rotation2>(), 0.25f, 1, {0, 1, 0}, 90},
        SpinCase{"Rotation3DefaultBackwardsY", Adds<Rotation3>(), -1, 1, {0, 1, 0}, -72},
        SpinCase{"Rotation4DefaultBackwardsY", Adds<Rotation4>(), -1, 1, {0, 1, 0}, -72},
        SpinCase{"Rotation3Faster", Adds<Rotation3>(), 0.125f, 1, {0, 1, 0}, -45},
        SpinCase{"RotationHalfSpeedGame", Adds<Rotation>(), 0.25f, 0.5f, {0, 0, 1}, 45},
        SpinCase{"RotationPaused", Adds<Rotation>(), 1, 0, {0, 0, 1}, 0},
        SpinCase{"Rotation4Paused", Adds<Rotation4>(), -1, 0, {0, 1, 0}, 0}),
    [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST(HudSpinners, DefaultSpeeds) {
    EXPECT_FLOAT_EQ(Rotation().var, 1);
    EXPECT_FLOAT_EQ(Rotation2().var, 1);
    EXPECT_FLOAT_EQ(Rotation3().var, 0.2f);
    EXPECT_FLOAT_EQ(Rotation4().var, 0.2f);
}

// ---- CopyActive ----

struct CopyCase {
    // The state that the target must take on, whether it was shown or hidden before.
    bool same;
    bool target_shown;
};

class CopyActiveMirror : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyActiveMirror, EnablingSetsTheTargetToSameAndDisablingRemovesIt) {
    const CopyCase& c = GetParam();
    testing::EngineFixture f;
    GameObject& target = f.Create("Target");
    target.SetActive(c.target_shown);
    // A Ref turns false once its object is destroyed. The plain reference must not be used after
    // that, so the checks after the step go through the Ref.
    platform::Ref<GameObject> watch = target;
    GameObject& panel = f.Create("Panel");
    CopyActive& copy = panel.AddComponent<CopyActive>([&](CopyActive& a) {
        a.target = target;
        a.Same = c.same;
    });
    EXPECT_EQ(target.activeSelf(), c.same);

    copy.SetEnabled(false);
    EXPECT_TRUE(watch);  // removed at the end of the frame, not hidden
    EXPECT_EQ(target.activeSelf(), c.same);
    copy.SetEnabled(true);  // same frame: the dying target is left alone
    EXPECT_EQ(target.activeSelf(), c.same);
    f.Step();
    EXPECT_FALSE(watch);
    EXPECT_FALSE(copy.target);
    // The target is gone by now. Enabling again has to cope with the empty reference, and getting
    // through the step is the whole check.
    panel.SetActive(false);
    panel.SetActive(true);
    f.Step();
}

INSTANTIATE_TEST_SUITE_P(HudCopyActive, CopyActiveMirror,
                         ::testing::Values(CopyCase{true, false}, CopyCase{true, true},
                                           CopyCase{false, true}, CopyCase{false, false}));

TEST(HudCopyActive, WithoutTargetDoesNothing) {
    testing::EngineFixture f;
    GameObject& panel = f.Create("Panel");
    panel.AddComponent<CopyActive>();
    panel.SetActive(false);
    panel.SetActive(true);
    f.Step();
    EXPECT_TRUE(panel.activeSelf());
}

// ---- Test (native ad widget); spelled game::Test inside a test body, where Test is the
// test fixture base ----

TEST(HudNativeAdTest, ShowsOverTheObjectAndHidesByButtonOrBackKey) {
    using Op = testing::AdsDouble::Op;
    testing::EngineFixture f;
    // The engine owns the service; the reference stays with the test so that it can read what was
    // requested.
    auto& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
    GameObject& anchor = f.Create("AdFrame");
    game::Test& widget = f.Create("AdTest").AddComponent<game::Test>();
    widget.show(anchor);
    widget.Hide();
    f.Step();
    // One request from show and one from Hide. The step between them and this check adds none
    // while no key is down.
    ASSERT_EQ(ads.Requests().size(), 2u);
    EXPECT_EQ(ads.Requests()[0].op, Op::ShowNativeAd);
    EXPECT_EQ(ads.Requests()[0].anchor, "AdFrame");
    EXPECT_EQ(ads.Requests()[0].placement, 1);
    EXPECT_EQ(ads.Requests()[1].op, Op::HideNativeAd);
    EXPECT_EQ(ads.Requests()[1].placement, 1);
    f.engine().input().Press(platform::Key::Escape);
    f.Step();
    f.Step();  // held, not pressed again
    f.engine().input().Release(platform::Key::Escape);
    f.Step();
    // One hide came from the call to Hide and one from the press of Escape. With the show that
    // makes three requests, so neither the held frame nor the release sent another.
    EXPECT_EQ(ads.Count(Op::HideNativeAd, 1), 2);
    EXPECT_EQ(ads.Requests().size(), 3u);
}

TEST(HudNativeAdTest, WithoutAdServiceNothingHappens) {
    testing::EngineFixture f;
    GameObject& anchor = f.Create("AdFrame");
    game::Test& widget = f.Create("AdTest").AddComponent<game::Test>();
    widget.show(anchor);
    widget.Hide();
    f.engine().input().Press(platform::Key::Escape);
    f.Step();
    // There is no service to inspect, so the test passes by getting here: show, Hide and the back
    // key each ran without one.
    SUCCEED();
}

}  // namespace
}  // namespace stunt::game
