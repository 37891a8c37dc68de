/*
 * Checks that the camera's projection agrees with the renderer. Each case places a small red
 * marker at a world point, draws the frame, asks the camera where that point falls, and expects
 * red at that pixel but not half an image away.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Screen.h"

using namespace RenderTest;

namespace {

class Projection : public GlTest {};

bool IsRed(Rgb c) {
    return c.r > 150 && c.g < 80 && c.b < 80;
}

TEST_F(Projection, AWorldPointIsDrawnAtThePixelTheCameraProjectsItTo) {
    struct Case {
        Engine::Vector3 cameraPosition;
        Engine::Vector3 cameraEuler;
        Engine::Vector3 point;
        int width, height;
    };
    const Case cases[] = {
        {{0, 10, -12}, {40, 0, 0}, {0, 0, 0}, 360, 640},
        {{0, 10, -12}, {40, 0, 0}, {3, 1, 4}, 360, 640},
        {{5, 4, -6}, {20, -30, 0}, {-1, 1, 2}, 640, 360},  // landscape works the same
        {{0, 14, -21}, {50, 0, 0}, {-4, 0, 3}, 720, 1280},
    };
    // One renderer serves all the cases, so it also has to cope with a new world and a new image
    // size each time.
    Render::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    for (const Case& c : cases) {
        Engine::World world(1);
        Engine::Scene& scene = world.CreateScene("Test");
        // WorldToScreenPoint is given no size below, so the world's screen must have the same size
        // as the drawn image.
        Engine::Screen::Of(world).SetSize(c.width, c.height);
        auto& camera = scene.CreateObject("Camera").AddComponent<Engine::Camera>();
        camera.transform().SetPosition(c.cameraPosition);
        camera.transform().SetEulerAngles(c.cameraEuler);
        scene.CreateObject("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({50, -30, 0});
        auto& marker = scene.CreateObject("Marker").AddComponent<Engine::MeshRenderer>();
        marker.mesh = "sphere";
        marker.size = {0.3f, 0.3f, 0.3f};
        marker.material.color = {1, 0, 0, 1};
        marker.material.emission = 1;
        marker.castShadows = false;
        marker.transform().SetPosition(c.point);

        Render::PixelImage img = Draw(renderer, world, c.width, c.height);
        Engine::Vector3 s = camera.WorldToScreenPoint(c.point);
        // Screen y grows upward and image rows grow downward: in a 640-high image, y 0 is row 639.
        const int x = static_cast<int>(s.x), y = c.height - 1 - static_cast<int>(s.y);
        // A point at the border or outside would make the pixel reads meaningless, so such a case
        // stops the test.
        ASSERT_TRUE(x > 2 && y > 2 && x < c.width - 3 && y < c.height - 3) << x << "," << y;
        EXPECT_TRUE(IsRed(At(img, x, y))) << "point " << c.point.x << "," << c.point.y << "," << c.point.z;
        // Nothing red far from it: the marker is drawn there and only there.
        EXPECT_FALSE(IsRed(At(img, (x + c.width / 2) % c.width, (y + c.height / 2) % c.height)));
    }
}

}  // namespace
