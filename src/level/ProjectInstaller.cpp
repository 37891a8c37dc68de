/*
 * Binds the configuration and the device services it was given into the project container,
 * skipping those whose pointer is null.
 */
#include "level/ProjectInstaller.h"

#include "data/ConfigsInstaller.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/Prefs.h"

namespace Game::Infrastructure::Installers {

void ProjectInstaller::InstallBindings(Engine::Container& container) const {
    if (configs) ConfigsInstaller::Install(container, *configs);
    if (prefs) container.BindInstance<Engine::Prefs>(*prefs);
    if (analytics) container.BindInstance<Engine::Analytics::IAnalyticsClient>(*analytics);
    // One object under two types, so code that reads the stick and code that feeds it share the
    // same state.
    if (joystick) {
        container.BindInstance<Engine::Joystick>(*joystick);
        container.BindInstance<Engine::ScreenJoystick>(*joystick);
    }
    if (haptics) {
        container.BindInstance<Engine::Haptics>(*haptics);
        container.BindInstance<Engine::RecordingHaptics>(*haptics);
    }
}

}  // namespace Game::Infrastructure::Installers
