#pragma once

#include "engine/di/Container.h"

namespace Engine {
class Prefs;
class ScreenJoystick;
class RecordingHaptics;
}  // namespace Engine
namespace Engine::Analytics {
class IAnalyticsClient;
}
namespace Game::Configs {
class ConfigSet;
}

namespace Game::Infrastructure::Installers {

// The game's composition root: what every scene may resolve from the world's project container. The
// app passes its device-backed services, the tests in-memory ones; both bind through here so the two
// cannot drift apart. The installer owns nothing: each service must outlive the world.
class ProjectInstaller {
public:
    const Configs::ConfigSet* configs = nullptr;
    Engine::Prefs* prefs = nullptr;
    Engine::Analytics::IAnalyticsClient* analytics = nullptr;
    // One stick for the whole game: the window feeds it fingers and keys, the headless runner its script.
    Engine::ScreenJoystick* joystick = nullptr;
    Engine::RecordingHaptics* haptics = nullptr;

    // Binds each service that is set, under its interface and its own type. Call before the first
    // scene loads.
    void InstallBindings(Engine::Container& container) const;
};

}  // namespace Game::Infrastructure::Installers
