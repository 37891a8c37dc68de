/*
 * Drives a StateDrivenCamera through triggers and checks where it puts the real camera. Each test
 * calls Build to assemble a rig with three virtual cameras, sets targets and triggers, then lets
 * Seconds advance the world in fixed frames. With an Animator the controller's clips decide when a
 * state goes home; without one the rig uses its own hold times. Expected positions are a target's
 * position plus the offset of the virtual camera that follows it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/VirtualCamera.h"
#include "support/VectorExpect.h"

using namespace Engine;

namespace {

// Follow the player; "look" and "observe" show the other cameras, which go home by exit time.
const char* kRigController = R"({
  "parameters": [{"name": "look", "type": "Trigger"}, {"name": "observe", "type": "Trigger"}],
  "layers": [{"name": "Base", "defaultState": "Follow",
    "states": [{"name": "Follow"},
               {"name": "Look", "clip": {"name": "Look", "length": 3, "loop": false}},
               {"name": "Observe", "clip": {"name": "Observe", "length": 3, "loop": false}}],
    "transitions": [{"from": "*", "to": "Look", "conditions": [{"parameter": "look", "mode": "If"}]},
                    {"from": "*", "to": "Observe", "conditions": [{"parameter": "observe", "mode": "If"}]},
                    {"from": "Look", "to": "Follow", "hasExitTime": true, "exitTime": 1},
                    {"from": "Observe", "to": "Follow", "hasExitTime": true, "exitTime": 1}]}]})";

// The initialisers run in declaration order: the world must exist before the scene, and the scene
// before its objects. The rig pointers stay null until Build has run.
class CameraRigTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.CreateScene("Test");
    GameObject& player = scene.CreateObject("Player");
    GameObject& building = scene.CreateObject("Building");
    GameObject& point = scene.CreateObject("Point");
    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    GameObject* rigObject = nullptr;
    VirtualCamera* follow = nullptr;
    VirtualCamera* look = nullptr;
    VirtualCamera* observe = nullptr;
    StateDrivenCamera* rig = nullptr;

    // Creates the rig dormant and activates it last, so that its components first wake with
    // cameras, controller and states already in place. It returns void because ASSERT_TRUE can
    // only be used in such a function.
    void Build(bool withAnimator) {
        rigObject = &scene.CreateDormantObject("Rig");
        auto makeCam = [&](const char* name, Vector3 offset) {
            VirtualCamera& v =
                scene.CreateDormantObject(name, &rigObject->transform()).AddComponent<VirtualCamera>();
            v.followOffset = offset;
            // Without damping a virtual camera sits exactly at target plus offset, which lets the
            // tests compare against plain sums.
            v.damping = 0;
            return &v;
        };
        follow = makeCam("Follow", {0, 10, -8});
        look = makeCam("Look", {0, 12, -12});
        observe = makeCam("Observe", {0, 6, -6});
        // Only the follow camera has a target from the start; the tests give the other two theirs
        // when they need them.
        follow->follow = Ref<Transform>(&player.transform());
        if (withAnimator) {
            Animator& a = rigObject->AddComponent<Animator>();
            nlohmann::ordered_json fields = {{"controller", nlohmann::ordered_json::parse(kRigController)}};
            std::string error;
            ASSERT_TRUE(ReadFields(a, fields, "test", error)) << error;
        }
        rig = &rigObject->AddComponent<StateDrivenCamera>();
        rig->defaultBlend = 1;
        rig->output = Ref<Camera>(&camera);
        // Names and triggers match those in the controller, so the same tests' steps work with or
        // without an Animator. The 3 is the hold in seconds, equal to the length of the
        // controller's clips.
        rig->states = {{"Follow", "", Ref<VirtualCamera>(follow), 0, -1},
                       {"Look", "look", Ref<VirtualCamera>(look), 3, -1},
                       {"Observe", "observe", Ref<VirtualCamera>(observe), 3, -1}};
        world.Activate(*rigObject);
    }
    void Seconds(float s) {
        // Adding 0.5 before the cut rounds to the nearest frame, so 0.35 s gives 21 frames even if
        // the product falls just short of 21.
        int frames = static_cast<int>(s * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(1.f / 60.f);
    }
    Vector3 CameraPosition() const { return camera.transform().position(); }
};

using TestSupport::ExpectNear;
// The camera's blends settle to a thousandth of a unit.
constexpr float kCameraEps = 1e-3f;

TEST_F(CameraRigTest, FollowsThePlayerThenBlendsToALookTargetAndBack) {
    Build(true);
    player.transform().SetPosition({4, 0, 2});
    Seconds(0.1f);
    // Player (4, 0, 2) plus offset (0, 10, -8).
    ExpectNear(CameraPosition(), {4, 10, -6}, kCameraEps);
    EXPECT_EQ(rig->activeStateName(), "Follow");

    // What the camera controller does on a completed building.
    look->follow = Ref<Transform>(&building.transform());
    look->lookAt = Ref<Transform>(&building.transform());
    building.transform().SetPosition({-10, 0, 20});
    rig->SetTrigger("look");
    // Halfway through the 1 s blend, so x must lie strictly between the 4 it left and the -10 it
    // is heading for.
    Seconds(0.5f);
    EXPECT_EQ(rig->activeStateName(), "Look");
    EXPECT_TRUE(rig->IsBlending());
    Vector3 halfway = CameraPosition();
    EXPECT_LT(halfway.x, 4);
    EXPECT_GT(halfway.x, -10);
    Seconds(1);
    // Building (-10, 0, 20) plus offset (0, 12, -12), 1.5 s after the trigger and so past the
    // blend.
    ExpectNear(CameraPosition(), {-10, 12, 8}, kCameraEps);
    // Looking at the building from its camera.
    Vector3 toBuilding = (building.transform().position() - CameraPosition()).normalized();
    // Both vectors have unit length, so 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), toBuilding), 0.999f);

    // The look state's clip runs out and the animator goes home; the rig blends back.
    Seconds(2);
    EXPECT_EQ(rig->activeStateName(), "Follow");
    Seconds(1.2f);
    ExpectNear(CameraPosition(), {4, 10, -6}, kCameraEps);
}

TEST_F(CameraRigTest, LookThenObserveInOneFrameEndsOnTheObservationPoint) {
    Build(true);
    Seconds(0.1f);
    point.transform().SetPosition({8, 0, 8});
    observe->follow = Ref<Transform>(&point.transform());
    rig->SetTrigger("look");
    // Both triggers are set before a single tick. The rig must not stop at Look: it has to end at
    // the point (8, 0, 8) plus (0, 6, -6).
    rig->SetTrigger("observe");
    Seconds(1.5f);
    EXPECT_EQ(rig->activeStateName(), "Observe");
    ExpectNear(CameraPosition(), {8, 6, 2}, kCameraEps);
}

TEST_F(CameraRigTest, WithoutAnAnimatorTheRigKeepsItsOwnStatesAndHoldTimes) {
    Build(false);
    Seconds(0.1f);
    rig->SetTrigger("observe");
    // A trigger that no state uses must be ignored without disturbing the one set just before.
    rig->SetTrigger("nobody listens");
    Seconds(0.1f);
    EXPECT_EQ(rig->activeStateName(), "Observe");
    // Makes 3.1 s since the trigger, just over the 3 s hold.
    Seconds(3);
    EXPECT_EQ(rig->activeStateName(), "Follow");
    // Enter switches at once, with no tick in between. An unknown name returns false and leaves
    // the current state alone.
    EXPECT_TRUE(rig->Enter("Look"));
    EXPECT_FALSE(rig->Enter("Nowhere"));
    EXPECT_EQ(rig->activeStateName(), "Look");
}

TEST_F(CameraRigTest, AChangeInTheMiddleOfABlendStartsFromWhereTheCameraIs) {
    Build(false);
    Seconds(0.1f);
    observe->follow = Ref<Transform>(&point.transform());
    point.transform().SetPosition({20, 0, 0});
    rig->SetTrigger("observe");
    Seconds(0.5f);
    Vector3 mid = CameraPosition();
    // Turns back in mid-blend, between (0, 10, -8) and (20, 6, -6). These lie about 20 units
    // apart, so a blend restarted from either end would move the camera far more than the 1 unit
    // allowed below.
    rig->Enter("Follow");
    world.Tick(1.f / 60.f);
    // No jump: one frame after the change the camera is still next to where it was.
    EXPECT_LT(Vector3::Distance(CameraPosition(), mid), 1.f);
}

TEST_F(CameraRigTest, ADurationScaleShortensBlendsAndHolds) {
    Build(false);
    rig->durationScale = 0.3f;  // reduced motion
    Seconds(0.1f);
    observe->follow = Ref<Transform>(&point.transform());
    point.transform().SetPosition({8, 0, 8});
    rig->SetTrigger("observe");
    // The scale turns the 1 s blend into 0.3 s and the 3 s hold into 0.9 s. At 0.35 s the blend is
    // over but the hold is not; the 0.6 s further down bring the total to 0.95 s.
    Seconds(0.35f);
    EXPECT_FALSE(rig->IsBlending()) << "a 1 s blend over in 0.3 s";
    ExpectNear(CameraPosition(), {8, 6, 2});
    Seconds(0.6f);
    EXPECT_EQ(rig->activeStateName(), "Follow") << "a 3 s hold over in 0.9 s";
}

}  // namespace
