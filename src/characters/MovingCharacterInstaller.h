#pragma once

#include "engine/di/Installer.h"

namespace Game::Scripts::Installers {

// A character's own container, for its body: the animation controller, the engine's character mover
// and the character component found on the character or below it.
class MovingCharacterInstaller : public Engine::ObjectInstaller {
public:
    void InstallBindings(Engine::Container& container) override;
};

}  // namespace Game::Scripts::Installers
