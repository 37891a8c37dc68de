/*
 * Checks how Camera maps world points to screen pixels and back, how it picks the main camera, and
 * how Screen bounds its size and safe area. The camera reads its pixel size from the Screen of its
 * world, so the fixture sets that size before each test and some tests change it midway. Pixels
 * count from the bottom left, and z carries the depth in front of the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Screen.h"

using namespace Engine;

namespace {

// A portrait screen with a 60 degree lens: the centre is (360, 640), and the angle from the axis
// to the top edge is 30 degrees.
class CameraTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.CreateScene("Test");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();

    void SetUp() override {
        Screen::Of(world).SetSize(720, 1280);
        camera.fieldOfView = 60;
    }
};

TEST_F(CameraTest, PointsProjectToPixelsFromTheBottomLeftWithDepthInFront) {
    camera.transform().SetPosition({2, 3, -10});
    // Half the view's height at distance 1. At distance 10 the top edge is 10 * t, about 5.77
    // units, above the axis, and the right edge is that times the aspect 0.5625, about 3.25 units.
    const float t = std::tan(30 * Mathf::Deg2Rad);
    const float aspect = 720.f / 1280.f;
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // The camera stands at z = -10, so points at z = 0 have depth 10. The last case doubles the
    // distance along the axis: the pixel stays the same and only the depth changes, to 20.
    const Case cases[] = {
        {{2, 3, 0}, {360, 640, 10}},                           // on the axis: the centre
        {{2, 3 + 10 * t, 0}, {360, 1280, 10}},                 // top edge of the view
        {{2 + 10 * t * aspect, 3, 0}, {720, 640, 10}},         // right edge (+X is right)
        {{2 - 5 * t * aspect, 3 - 5 * t, 0}, {180, 320, 10}},  // halfway to the bottom-left corner
        {{2, 3, 10}, {360, 640, 20}},
    };
    for (const auto& c : cases) {
        Vector3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST_F(CameraTest, ProjectionFollowsTheCameraRotationAndTheScreenSize) {
    // Looking straight down from above the origin: world +Z is up the screen, +X to the right.
    camera.transform().SetPosition({0, 10, 0});
    // A 90 degree pitch turns the camera's forward from +Z to straight down, so points on the
    // ground plane lie 10 units deep.
    camera.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    Vector3 ahead = camera.WorldToScreenPoint({0, 0, 1});
    Vector3 right = camera.WorldToScreenPoint({1, 0, 0});
    EXPECT_GT(ahead.y, 640);
    EXPECT_NEAR(ahead.x, 360, 0.05f);
    EXPECT_GT(right.x, 360);
    EXPECT_NEAR(right.y, 640, 0.05f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);

    // Nothing on the camera changes here, yet the centre must move from (360, 640) to (640, 360).
    // A projection kept from the earlier calls would fail.
    Screen::Of(world).SetSize(1280, 720);
    Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 640, 0.05f);
    EXPECT_NEAR(centre.y, 360, 0.05f);
}

TEST_F(CameraTest, ProjectionIsWorkedOutAgainWhenTheCameraItsParentOrItsLensChange) {
    GameObject& mount = scene.CreateObject("Mount");
    camera.transform().SetParent(&mount.transform(), false);
    const Vector3 point{1, 2, 10};
    // Each change, then the same projection worked out from scratch by a camera placed alike.
    Camera& fresh = scene.CreateObject("Fresh").AddComponent<Camera>();
    fresh.isMain = false;
    // Copies the world pose and the lens to `fresh`, which has no parent, and expects the same
    // pixel without a tolerance. A camera that kept an outdated projection after one of the
    // changes below would differ from it.
    auto same = [&](const char* what) {
        fresh.transform().SetPosition(camera.transform().position());
        fresh.transform().SetRotation(camera.transform().rotation());
        fresh.fieldOfView = camera.fieldOfView;
        fresh.nearClipPlane = camera.nearClipPlane;
        fresh.farClipPlane = camera.farClipPlane;
        EXPECT_EQ(camera.WorldToScreenPoint(point), fresh.WorldToScreenPoint(point)) << what;
    };
    same("at rest");
    camera.transform().SetLocalPosition({0, 0, -3});
    same("moved");
    // Only the parent turns; the camera's own local values stay as they were, so the change has to
    // be noticed through the hierarchy.
    mount.transform().SetRotation(Quaternion::Euler(0, 20, 0));
    same("parent turned");
    camera.fieldOfView = 40;
    same("narrower lens");
    camera.nearClipPlane = 1;
    camera.farClipPlane = 50;
    same("clip planes");
    Screen::Of(world).SetSize(1280, 720);
    same("landscape screen");
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Vector3 s = camera.WorldToScreenPoint({0, 0, -5});
    // The negative z is how a caller tells that a point is behind the camera. For x and y the test
    // asks only that they are finite.
    EXPECT_NEAR(s.z, -5, 1e-4f);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    // Exactly at the camera: finite, not a division by zero.
    Vector3 at = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
}

TEST_F(CameraTest, ScreenPointsGoBackToTheWorldPointsTheyCameFrom) {
    camera.transform().SetPosition({1, 8, -6});
    // Pitch and yaw together, so that a rotation undone in the wrong order would show in the
    // result.
    camera.transform().SetRotation(Quaternion::Euler(40, 25, 0));
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 1, 4}, Vector3{-2, 0.5f, 9}}) {
        Vector3 s = camera.WorldToScreenPoint(p);
        // The depth in s.z is what makes the way back unique; a pixel alone would only give a ray.
        Vector3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneMarkedMain) {
    Camera& other = scene.CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &camera);
    camera.isMain = false;
    EXPECT_EQ(Camera::main(world), &other);
    // The one camera still marked main is now inactive, and the active one is unmarked, so the
    // answer is null and not a fallback to either.
    other.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    World empty;
    EXPECT_EQ(Camera::main(empty), nullptr);
}

TEST(Screen, SafeAreaStaysOnTheScreen) {
    World world;
    Screen& screen = Screen::Of(world);
    screen.SetSize(720, 1280);
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 0, 720, 1280}));
    screen.SetSafeArea({-10, 40, 800, 1180});
    // The requested area runs from x = -10 to 790 and is cut to 0 to 720. Vertically it spans 40
    // to 1220, which fits into 1280 and stays as given.
    EXPECT_EQ(screen.safeArea(), (ScreenRect{0, 40, 720, 1180}));
    screen.SetSize(0, -5);
    // Zero and negative sizes become 1, so width divided by height stays defined.
    EXPECT_EQ(screen.width(), 1);
    EXPECT_EQ(screen.height(), 1);
}

}  // namespace
