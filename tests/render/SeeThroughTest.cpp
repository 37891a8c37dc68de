#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/input/Screen.h"

using namespace RenderTest;

namespace {

// A red player behind a green wall, seen by a camera rig. The wall is drawn see-through only while
// the rig's shown camera follows the player, and only when it stands between the two.
class SeeThrough : public GlTest {
protected:
    static constexpr int kSize = 64;
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Test");
    Engine::GameObject& player = scene.CreateObject("Player");
    Engine::Camera* camera = nullptr;
    Engine::VirtualCamera* follow = nullptr;
    Engine::MeshRenderer* wall = nullptr;
    Render::Renderer renderer;

    void SetUp() override {
        GlTest::SetUp();
        Engine::Screen::Of(world).SetSize(kSize, kSize);
        scene.CreateObject("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({50, 30, 0});
        auto& body = scene.CreateObject("Body", &player.transform()).AddComponent<Engine::MeshRenderer>();
        body.size = {1, 2, 1};
        body.center = {0, 1, 0};
        body.material.color = {0.9f, 0.1f, 0.1f, 1};
        // A blue tool held out toward the camera, in the line of sight to the chest: it is the
        // player's, so it is never faded.
        auto& tool = scene.CreateObject("Tool", &player.transform()).AddComponent<Engine::MeshRenderer>();
        tool.size = {0.4f, 0.4f, 0.4f};
        tool.center = {0, 1.375f, -1.5f};
        tool.material.color = {0.1f, 0.1f, 0.9f, 1};

        wall = &scene.CreateObject("Wall").AddComponent<Engine::MeshRenderer>();
        wall->size = {4, 4, 0.5f};
        wall->material.color = {0.1f, 0.8f, 0.1f, 1};
        wall->transform().SetPosition({0, 2, -3});

        Engine::GameObject& rigObject = scene.CreateDormantObject("Rig");
        camera = &scene.CreateObject("Main Camera").AddComponent<Engine::Camera>();
        follow = &scene.CreateDormantObject("Follow", &rigObject.transform()).AddComponent<Engine::VirtualCamera>();
        follow->followOffset = {0, 4, -12};
        follow->transform().SetPosition(follow->followOffset);  // where following would put it
        follow->damping = 0;
        follow->lookAt = Engine::Ref<Engine::Transform>(&player.transform());
        auto& rig = rigObject.AddComponent<Engine::StateDrivenCamera>();
        rig.output = Engine::Ref<Engine::Camera>(camera);
        rig.states = {{"Follow", "", Engine::Ref<Engine::VirtualCamera>(follow), 0, -1}};
        world.Activate(rigObject);
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
    }

    // One frame after the rig has placed the camera: the pixels where the player's belly and its
    // chest (with the tool in front of it) are seen.
    struct Seen {
        Rgb belly, chest;
    };
    Seen Look() {
        world.Tick(1.f / 60.f);
        Render::PixelImage image = Draw(renderer, world, kSize, kSize);
        auto pixel = [&](float height) {
            Engine::Vector3 at =
                camera->WorldToScreenPoint(player.transform().position() + Engine::Vector3{0, height, 0});
            return At(image, static_cast<int>(at.x), kSize - 1 - static_cast<int>(at.y));
        };
        return {pixel(0.4f), pixel(1)};
    }
};

std::string Text(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST_F(SeeThrough, AWallBetweenTheCameraAndWhatItFollowsIsDrawnSeeThrough) {
    // Without a target the wall is solid: pure green over the player.
    Seen hidden = Look();
    EXPECT_GT(hidden.belly.g, hidden.belly.r + 60) << Text(hidden.belly);
    EXPECT_GT(hidden.chest.g, hidden.chest.b + 60) << Text(hidden.chest);

    follow->follow = Engine::Ref<Engine::Transform>(&player.transform());
    Seen seen = Look();
    EXPECT_GT(seen.belly.r, hidden.belly.r + 60) << Text(seen.belly);
    EXPECT_GT(seen.belly.r, seen.belly.g) << "the player's red shows through the wall: " << Text(seen.belly);
    // The tool is seen through the wall as it is, not faded into the player behind it.
    EXPECT_GT(seen.chest.b, seen.chest.r + 40) << Text(seen.chest);

    // Moved aside, the wall stands in front of nothing and stays solid; the player is seen directly.
    wall->transform().SetPosition({8, 2, -3});
    Seen clear = Look();
    EXPECT_GT(clear.belly.r, clear.belly.g + 60) << Text(clear.belly);
}

}  // namespace
