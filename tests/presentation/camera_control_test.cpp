/*
 * Checks how the view buttons move a camera between anchors, which are child objects of the
 * vehicle. CameraControl keeps a view index and passes a mode and a target anchor to the
 * CameraController: index 0 follows smoothly and the later views are fixed. Views builds the scene
 * before its first frame, adds the anchors and the control, and then runs one frame. The tests
 * call the button methods and compare index, mode and target through ExpectView.
 */
#include "presentation/camera_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/camera_controller.h"
#include "support/gameplay_fixture.h"

namespace stunt::game::vantor {
namespace {

using platform::CameraMode;
using platform::GameObject;
using testing::GameplayFixture;

// The first frame is held back so that the anchors and the control exist before any start step
// runs.
GameplayFixture::Options BeforeTheFirstFrame() {
    GameplayFixture::Options o;
    o.physics = false;
    o.firstFrame = false;
    return o;
}

// The gameplay scene with view anchors on the vehicle, a view camera whose controller is off
// as authored, and the view buttons' component.
struct Views {
    // Declared first because the references below are initialised from it, in order of
    // declaration.
    GameplayFixture game{BeforeTheFirstFrame()};
    GameObject& vehicle = *game.main().AllPlayers[0];
    GameObject& view = game.f.Create("ViewCamera");
    platform::CameraController& controller =
        view.AddComponent<platform::CameraController>([](auto& c) { c.SetEnabled(false); });
    CameraControl* control = nullptr;

    explicit Views(int anchors) {
        // Views are matched to anchors by child index, so an earlier child would shift them all by
        // one.
        EXPECT_EQ(vehicle.transform().childCount(), 0u) << "anchors must be the first children";
        for (int i = 0; i < anchors; ++i) {
            GameObject& anchor = vehicle.CreateChild("Anchor " + std::to_string(i));
            // Position and yaw differ per anchor, so a camera on the wrong one fails the pose
            // check: anchor 3 has x = 3 and a yaw of 30 degrees.
            anchor.transform().SetLocalPosition({static_cast<float>(i), 1.5f, -3});
            anchor.transform().SetLocalEulerAngles({5, 10.0f * static_cast<float>(i), 0});
        }
        control = &game.f.Create("ViewButtons").AddComponent<CameraControl>([&](auto& c) {
            c.camera_view = controller;
        });
        game.Step();
    }
    GameObject& anchor(std::size_t i) { return vehicle.transform().GetChild(i).gameObject(); }
    void ExpectView(int index, CameraMode mode, std::size_t anchor_index) {
        EXPECT_EQ(control->index, index);
        EXPECT_EQ(controller.mode, mode) << "view " << index;
        EXPECT_EQ(controller.target.get(), &anchor(anchor_index)) << "view " << index;
    }
};

TEST(CameraControl, StartsInTheSmoothViewOnTheVehicleAndSwitchesTheControllerOnJustAfter) {
    Views v(4);
    // The test never assigns this field; the control finds the player's vehicle itself.
    EXPECT_EQ(v.control->player_view_angle.get(), &v.vehicle);
    v.ExpectView(0, CameraMode::SmoothFollow, 0);
    EXPECT_FALSE(v.controller.enabled()) << "still off on the first frame";
    v.game.Step();
    EXPECT_TRUE(v.controller.enabled());
}

TEST(CameraControl, FourAnchorsCycleFromTheSmoothViewThroughThreeFixedViewsAndBack) {
    Views v(4);
    for (int view : {1, 2, 3}) {
        v.control->ChangeView();
        v.ExpectView(view, CameraMode::Fixed, static_cast<std::size_t>(view));
    }
    // The controller is still off after the constructor's frame. These frames switch it on and let
    // it take the anchor's pose.
    v.game.Step(2);
    const platform::Transform& third = v.anchor(3).transform();
    EXPECT_LT(platform::Distance(v.view.transform().position(), third.position()), 1e-4f);
    EXPECT_LT(platform::Angle(v.view.transform().rotation(), third.rotation()), 0.01f);

    v.control->ChangeView();
    v.ExpectView(0, CameraMode::SmoothFollow, 0);
    v.control->ChangeView();
    v.ExpectView(1, CameraMode::Fixed, 1);

    v.control->PickPassengerView();  // four anchors: no passenger seat
    v.ExpectView(1, CameraMode::Fixed, 1);
}

TEST(CameraControl, ResetReappliesTheChosenViewAfterOneAndAHalfSeconds) {
    struct Case {
        int view;
        CameraMode mode;
    };
    for (Case c : {Case{0, CameraMode::SmoothFollow}, Case{2, CameraMode::Fixed}}) {
        // Seven anchors include the passenger one, which four do not.
        Views v(7);
        for (int i = 0; i < c.view; ++i)
            v.control->ChangeView();
        v.control->PickPassengerView();
        // Picking the passenger view changes only the target. The index is kept, and that is how
        // the reset knows which anchor to return to.
        v.ExpectView(c.view, c.mode, CameraControl::kPassengerAnchor);  // the mode stays
        v.control->ResetCamera();
        // The delay is bracketed: nothing changes at 1.4 s, and at 1.6 s the view is back.
        v.game.StepSeconds(1.4f);
        v.ExpectView(c.view, c.mode, CameraControl::kPassengerAnchor);
        v.game.StepSeconds(0.2f);
        v.ExpectView(c.view, c.mode, static_cast<std::size_t>(c.view));
    }
}

TEST(CameraControl, AVehicleWithoutAnchorsLeavesTheCameraWithoutATarget) {
    Views v(0);
    v.control->ChangeView();
    v.control->PickPassengerView();
    v.control->ResetCamera();
    // Runs past the delay of 1.5 s, so that the postponed reset also meets the missing anchors.
    v.game.StepSeconds(1.6f);
    EXPECT_EQ(v.control->index, 0);
    EXPECT_FALSE(v.controller.target);
}

}  // namespace
}  // namespace stunt::game::vantor
