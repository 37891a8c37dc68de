#pragma once

#include "engine/di/Installer.h"

namespace Game::Scripts::Installers {

// A prop's own container: offers its ResourcePropsElement to the components on and below it.
class CraftPropInstaller : public Engine::ObjectInstaller {
public:
    void InstallBindings(Engine::Container& container) override;
};

}  // namespace Game::Scripts::Installers
