/*
 * Drives a camera controller on a rig built by hand and announces two moves to one building, first
 * with reduced motion on and then with it off. After each move it checks the duration scale left
 * on the rig and how long the controller reports itself busy.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/prefs/MemoryPrefs.h"
#include "ui/GameSettings.h"
#include "world/CameraController.h"

namespace {

// The reduced-motion setting reaches the camera at each building's move: shorter blends and holds,
// and the busy time that slows deliveries ends as much sooner.
TEST(CameraReducedMotionTest, TheSettingShortensTheNextMoveAndTheBusyTime) {
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Level");
    Engine::GameObject& rigObject = scene.CreateDormantObject("Rig");
    auto& rig = rigObject.AddComponent<Engine::StateDrivenCamera>();
    auto& controller = rigObject.AddComponent<Game::Scripts::CameraController>();
    controller._stateDrivenCamera = Engine::Ref<Engine::StateDrivenCamera>(&rig);
    Engine::MemoryPrefs prefs;
    Game::UI::GameSettings settings(world);
    settings.Attach(&prefs, nullptr, nullptr, nullptr);
    controller.settings_ = &settings;
    // The rig is created dormant so that its camera reference and settings are in place before
    // activation.
    world.Activate(rigObject);
    world.Tick(1.f / 60.f);

    Engine::GameObject& building = scene.CreateObject("Building");
    auto seconds = [&](float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) world.Tick(1.f / 60.f);
    };
    settings.SetReducedMotion(true);
    controller.OnCameraLook().OnNext(&building.transform());
    EXPECT_FLOAT_EQ(rig.durationScale, Game::UI::GameSettings::kReducedMotionScale);
    EXPECT_TRUE(controller.IsObserve);
    // 30 % of 5 s is 1.5 s, so 1.6 s (96 ticks) is just past the shortened busy time.
    seconds(1.6f);
    EXPECT_FALSE(controller.IsObserve) << "busy for 30 % of the 5 s";

    settings.SetReducedMotion(false);
    controller.OnCameraLook().OnNext(&building.transform());
    EXPECT_FLOAT_EQ(rig.durationScale, 1.f);
    seconds(1.6f);
    EXPECT_TRUE(controller.IsObserve) << "the authored 5 s";
    // Together with the 1.6 s above this makes 5.1 s, just past the full busy time.
    seconds(3.5f);
    EXPECT_FALSE(controller.IsObserve);
}

}  // namespace
