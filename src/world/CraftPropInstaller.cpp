#include "world/CraftPropInstaller.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::Installers {

void CraftPropInstaller::InstallBindings(Engine::Container& container) {
    container.BindFromSameObject<InteractiveObjects::ResourcePropsElement>(gameObject());
}

}  // namespace Game::Scripts::Installers

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Installers::CraftPropInstaller, CraftPropInstaller)
