#include <gtest/gtest.h>

#include "data/ConfigSet.h"
#include "data/SceneConfig.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/MemoryAnalyticsQueue.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/MemoryPrefs.h"
#include "level/ProjectInstaller.h"

namespace {

using Game::Infrastructure::Installers::ProjectInstaller;

// The app and the tests share this one list: a service set on the installer is what every scene
// resolves, under its interface and its own type.
TEST(ProjectInstallerTest, BindsEachServiceUnderItsInterfaceAndItsOwnType) {
    Game::Configs::ConfigSet configs;
    Engine::MemoryPrefs prefs;
    Engine::Analytics::MemoryAnalyticsQueue queue;
    Engine::Analytics::AnalyticsClient client{queue};
    Engine::ScreenJoystick joystick;
    Engine::RecordingHaptics haptics;
    ProjectInstaller installer;
    installer.configs = &configs;
    installer.prefs = &prefs;
    installer.analytics = &client;
    installer.joystick = &joystick;
    installer.haptics = &haptics;

    Engine::Container container;
    installer.InstallBindings(container);

    EXPECT_EQ(container.Resolve<const Game::Configs::SceneConfig>(), &configs.scenes());
    EXPECT_EQ(container.Resolve<Engine::Prefs>(), &prefs);
    EXPECT_EQ(container.Resolve<Engine::Analytics::IAnalyticsClient>(), &client);
    EXPECT_EQ(container.Resolve<Engine::Joystick>(), &joystick);
    EXPECT_EQ(container.Resolve<Engine::ScreenJoystick>(), &joystick);
    EXPECT_EQ(container.Resolve<Engine::Haptics>(), &haptics);
    EXPECT_EQ(container.Resolve<Engine::RecordingHaptics>(), &haptics);
}

TEST(ProjectInstallerTest, LeavesUnsetServicesUnbound) {
    Engine::Container container;
    ProjectInstaller{}.InstallBindings(container);
    EXPECT_EQ(container.Resolve<Engine::Prefs>(), nullptr);
    EXPECT_EQ(container.Resolve<Engine::Joystick>(), nullptr);
    EXPECT_EQ(container.Resolve<Engine::Haptics>(), nullptr);
}

}  // namespace
