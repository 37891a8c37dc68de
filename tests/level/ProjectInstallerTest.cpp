#include <gtest/gtest.h>

#include "data/SceneConfig.h"
#include "level/ProjectInstaller.h"
#include "support/LevelTestWorld.h"

namespace {

using ProjectInstallerTest = LevelTestWorld;

// The level tests bind through the app's own installer: every service it is given is what a scene
// resolves, under its interface and its own type.
TEST_F(ProjectInstallerTest, EveryServiceTheAppBindsReachesTheScenes) {
    StartGame();
    Engine::Container& main = Main();
    EXPECT_EQ(main.Resolve<const Game::Configs::SceneConfig>(), &configs.scenes());
    EXPECT_EQ(main.Resolve<Engine::Prefs>(), &prefs);
    EXPECT_EQ(main.Resolve<Engine::Analytics::IAnalyticsClient>(), &client);
    EXPECT_EQ(main.Resolve<Engine::Joystick>(), &joystick);
    EXPECT_EQ(main.Resolve<Engine::ScreenJoystick>(), &joystick);
    EXPECT_EQ(main.Resolve<Engine::Haptics>(), &haptics);
    EXPECT_EQ(main.Resolve<Engine::RecordingHaptics>(), &haptics);
}

TEST(ProjectInstallerUnsetTest, LeavesUnsetServicesUnbound) {
    Engine::Container container;
    Game::Infrastructure::Installers::ProjectInstaller{}.InstallBindings(container);
    EXPECT_EQ(container.Resolve<Engine::Prefs>(), nullptr);
    EXPECT_EQ(container.Resolve<Engine::Joystick>(), nullptr);
    EXPECT_EQ(container.Resolve<Engine::Haptics>(), nullptr);
}

}  // namespace
