#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Screen.h"

using namespace RenderTest;

namespace {

class Shadows : public GlTest {};

// A blob lands on the highest shadow catcher below its caster and fades out 9 m above it, so a
// caster standing on a raised platform keeps its blob only if the platform is found under it.
// Platforms spread over 300 m (many cells of the renderer's index), casters on their corners and
// edges, one platform that spans many cells, and casters high over the floor that lose their blob.
TEST_F(Shadows, ACasterOnAPlatformAnywhereInTheLevelFindsThePlatformUnderIt) {
    Engine::World world(1);
    Engine::Scene& scene = world.CreateScene("Test");
    Engine::Screen::Of(world).SetSize(64, 64);
    scene.CreateObject("Camera").AddComponent<Engine::Camera>().transform().SetPosition({0, 40, -40});
    scene.CreateObject("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({90, 0, 0});
    auto add = [&](const std::string& name, Engine::Vector3 at, Engine::Vector3 size, bool receives) {
        auto& r = scene.CreateObject(name).AddComponent<Engine::MeshRenderer>();
        r.size = size;
        r.receiveShadows = receives;
        r.castShadows = !receives;
        r.transform().SetPosition(at);
    };
    add("Floor", {0, -0.5f, 0}, {400, 1, 400}, true);
    add("Long platform", {0, 9.5f, -120}, {300, 1, 2}, true);  // top at 10, over many cells
    int expected = 0;
    for (int i = 0; i < 30; ++i) {
        const float x = -150 + 10.f * static_cast<float>(i), z = static_cast<float>(i % 7) * 37 - 100;
        add("Platform " + std::to_string(i), {x, 9.5f, z}, {2, 1, 2}, true);  // top at 10
        // The corners and edges of a platform count as on it.
        const float dx = i % 3 == 0 ? 1.f : i % 3 == 1 ? -1.f : 0.3f, dz = i % 2 ? 1.f : -0.6f;
        add("On " + std::to_string(i), {x + dx, 10.5f, z + dz}, {0.4f, 1, 0.4f}, false);
        ++expected;
        // Beside it, 12 m over the floor: too high for a blob.
        add("Over floor " + std::to_string(i), {x + 4, 12.5f, z + 4}, {0.4f, 1, 0.4f}, false);
    }
    add("On the long platform", {140, 10.5f, -119}, {0.4f, 1, 0.4f}, false);
    ++expected;
    add("Off the level", {900, 10.5f, 900}, {0.4f, 1, 0.4f}, false);  // over nothing: the ground is 0

    Render::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    Draw(renderer, world, 64, 64);
    EXPECT_EQ(renderer.stats().shadows, expected);
}

}  // namespace
