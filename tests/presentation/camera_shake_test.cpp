#include "presentation/camera_shake.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/transform.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Vec3;
using testing::EngineFixture;

// A frame of 1/8 s is exact in binary, so the remaining time reaches 0 exactly.
constexpr float kFrame = 0.125f;

// A camera carried by a rig; the shake works on the camera's local position.
struct Rig {
    EngineFixture f;
    platform::GameObject& rig = f.Create("Rig");
    platform::GameObject& camera = f.Create("Camera", &rig);
    const Vec3 rest{0, 1.5f, -4};

    Rig() {
        rig.transform().SetPosition({100, 0, 50});
        camera.transform().SetLocalPosition(rest);
    }
    float offRest() const { return platform::Distance(camera.transform().localPosition(), rest); }
};

TEST(CameraShake, ShakesWithinItsRadiusForItsTimeInGameSecondsThenRestsExactly) {
    struct Case {
        float decreaseFactor;
        int shakingFrames;
    };
    for (Case c : {Case{1, 4}, Case{2, 2}}) {
        Rig r;
        // On another object, to show camTransform is what moves.
        auto& shake = r.f.Create("Shaker").AddComponent<CameraShake>([&](CameraShake& s) {
            s.camTransform = r.camera;
            s.shakeDuration = 0.5f;
            s.shakeAmount = 0.3f;
            s.decreaseFactor = c.decreaseFactor;
        });
        float largest = 0;
        for (int frame = 0; frame < c.shakingFrames; ++frame) {
            r.f.Step(1, kFrame);
            largest = std::max(largest, r.offRest());
            EXPECT_LE(r.offRest(), 0.3f + 1e-5f) << "frame " << frame;
        }
        EXPECT_GT(largest, 0.0f) << "it shook";
        r.f.Step(1, kFrame);
        EXPECT_EQ(r.camera.transform().localPosition(), r.rest) << c.decreaseFactor;
        EXPECT_EQ(shake.shakeDuration, 0.0f);

        // Held at rest: no new shake, and a nudge is undone on the next frame.
        r.camera.transform().SetLocalPosition({3, 3, 3});
        r.f.Step(5, kFrame);
        EXPECT_EQ(r.camera.transform().localPosition(), r.rest);
    }
}

TEST(CameraShake, ShakesItsOwnObjectWhenNoneIsSetAndRestsWhereItWasWhenEnabled) {
    Rig r;
    auto& shake = r.camera.AddComponent<CameraShake>([](CameraShake& s) { s.shakeDuration = 0; });
    r.f.Step(1, kFrame);
    EXPECT_EQ(shake.camTransform.get(), &r.camera);
    EXPECT_EQ(shake.originalPos, r.rest);

    const Vec3 moved{1, 2, 3};
    shake.SetEnabled(false);
    r.camera.transform().SetLocalPosition(moved);
    shake.shakeDuration = 0.25f;
    shake.SetEnabled(true);
    r.f.Step(1, kFrame);
    EXPECT_LE(platform::Distance(r.camera.transform().localPosition(), moved), 0.7f + 1e-5f);
    r.f.Step(2, kFrame);
    EXPECT_EQ(r.camera.transform().localPosition(), moved);
}

}  // namespace
}  // namespace stunt::game
