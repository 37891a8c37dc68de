#pragma once

#include "engine/di/Installer.h"

namespace Harrowmede::Infrastructure::Installers {

// Wires the persistent main scene: the progress store, the inventory, the level event hub, the scene
// controller, the joystick, the screens and analytics, each once for the whole game.
class MenuSceneInstaller : public Engine::MonoInstaller {
public:
    void InstallBindings(Engine::Container& container) override;
    void Start() override;

private:
    void InstallUI(Engine::Container& container);
    void InstallPauseAndSettings(Engine::Container& container);
};

}  // namespace Harrowmede::Infrastructure::Installers
